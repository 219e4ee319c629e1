#pragma once
// What forms and dialogs ask of the application object, without knowing
// it: the application (Application.cpp) fills this table, so that forms and
// dialogs need not include it while it includes them. Until it does, an
// exception is written to standard error and no form is the main one.
#include <string>

class TObject;
class TForm;

struct TApplicationHooks {
  // Reports the exception being handled.
  void (*ReportException)(TObject* sender);
  bool (*IsMainForm)(const TForm* form);
  void (*EndApplication)();
  bool (*DesktopEndsSession)();
  std::string (*AppTitle)();
};

void SetApplicationHooks(const TApplicationHooks& hooks);
const TApplicationHooks& ApplicationHooks();
