#pragma once
// The application object: its title, the executable's folder, its forms and
// the message loop that runs them.
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/classes/Component.h"
#include "platform/classes/Form.h"

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}
  ~TApplication() override;

  void Initialize();
  std::string Title;
  // The folder that holds the executable, without a trailing separator.
  std::string ExeFolder() const;
  // The folder the game's content (cg/, dat/) is read from: the
  // executable's own, or the data folder installed with it.
  std::string DataFolder() const;
  // A file below the data folder, given by the parts of its name ({"cg",
  // "3.bmp"}) and named with the system's own separator.
  std::string DataFile(std::initializer_list<std::string_view> parts) const;

  // Creates a form owned by the application; the first one is the main form.
  // An error while the form is being built leaves this call, with nothing of
  // the form left behind.
  template <class T>
  void CreateForm(T*& reference) {
    reference = nullptr;
    T* form = new T(this);
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and dispatches messages until Terminate; then the
  // forms are destroyed.
  void Run();
  void Terminate();
  bool Terminated() const;
  // The desktop ends the program (at logout, say): the main form's
  // end-session event runs at once, no dialog waits for an answer from then
  // on, and every message loop ends.
  void EndSession();
  bool SessionEnding() const { return sessionEnding_; }
  // Frees every form, the last created first.
  void DestroyForms();

  // Reports the exception being handled in the standard error box.
  void HandleException(TObject* sender);
  void ShowException(const std::exception& error);

  // Forgets forms and title, for tests.
  void ResetForTests();

 private:
  TForm* mainForm_ = nullptr;
  bool sessionEnding_ = false;
};

extern TApplication Application;

// The text shown for an exception: its message, ended with a full stop.
std::string ExceptionText(const std::exception& error);
// Reports an error that nothing handled: on standard error and in the error
// box. The caller then ends the program.
void ReportUnhandledException(std::exception_ptr error);
