/*
 * Keeps one process-wide hook table, whose defaults print exceptions to standard error and answer
 * no; SetApplicationHooks replaces the whole table.
 */
#include "platform/classes/ApplicationHooks.h"

#include <cstdio>
#include <exception>

namespace {

void PrintException(TObject*) {
  try {
    // Rethrows the exception being handled, so this must run inside a catch block; with none
    // active, std::terminate is called.
    throw;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (...) {
    std::fputs("Unknown error.\n", stderr);
  }
}
bool NoMainForm(const TForm*) {
  return false;
}
void NothingToEnd() {}
bool NoSessionEnding() {
  return false;
}
std::string NoTitle() {
  return {};
}

TApplicationHooks& Hooks() {
  // A function-local static, so the table exists on first use, before any setter runs.
  static TApplicationHooks hooks{PrintException, NoMainForm, NothingToEnd, NoSessionEnding,
                                 NoTitle};
  return hooks;
}

}  // namespace

void SetApplicationHooks(const TApplicationHooks& hooks) {
  Hooks() = hooks;
}

const TApplicationHooks& ApplicationHooks() {
  return Hooks();
}
