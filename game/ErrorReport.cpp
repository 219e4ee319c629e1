/*
 * Hands an exception from an event handler to the application's handler, returning at once for any
 * report made while one is already in progress.
 */
#include "game/ErrorReport.h"

#include "platform/classes/Application.h"

namespace {
bool reporting = false;

struct ReportingScope {
  ReportingScope() { reporting = true; }
  ~ReportingScope() { reporting = false; }
  ReportingScope(const ReportingScope&) = delete;
  ReportingScope& operator=(const ReportingScope&) = delete;
};
}  // namespace

void ReportHandlerError(TObject* sender) {
  if (reporting) return;
  ReportingScope scope;
  Application.HandleException(sender);
}
