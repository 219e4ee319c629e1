/*
 * Tests the form framework on the virtual backend. A TestForm, made through
 * Application.CreateForm, owns an image that records mouse presses, a second image set off to the
 * side and a 20 ms timer, and its create, close and destroy events log to the global script. SetUp
 * resets the application, windows, virtual screen and clock before Initialize, and then clears
 * script, so no test sees another's events. The script's fail flags make construction, the create
 * event or the close event throw, so tests can check that the error appears as an Error dialog
 * captioned with the application title.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TestSeams.h"
#include "platform/classes/Application.h"
#include "platform/classes/Button.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/Exception.h"
#include "platform/classes/Image.h"
#include "platform/classes/Timer.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualEvents.h"
#include "platform/virtual/VirtualScreen.h"

namespace {

// One mouse-down as the picture's handler received it; sender lets a test check which control got
// the press.
struct Press {
  TObject* sender;
  TMouseButton button;
  TShiftState shift;
  int x, y;
};

// What the test form does and what happened to it.
struct Script {
  // Makes the constructor throw after the children and the timer are made but before any event
  // handler is set, so no event can run.
  bool failConstruction = false;
  bool failCreate = false;
  bool failClose = false;
  std::vector<std::string> events;
  std::vector<Press> presses;
  int ticks = 0;
};
// Global because the form's handlers are capture-free lambdas; SetUp replaces it with a fresh
// Script for every test.
Script script;

class TestForm : public TForm {
 public:
  explicit TestForm(TComponent* owner) : TForm(owner) {
    // 402 x 303 holds the 400 x 300 picture at the origin and leaves a thin strip with no control,
    // which the press at x = 401 relies on.
    SetClientSize(402, 303);
    picture = new TImage(this);
    picture->SetBounds(0, 0, 400, 300);
    picture->OnMouseDown = [](TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) {
      script.presses.push_back({sender, button, shift, x, y});
    };
    store = new TImage(this);
    // At x = 500 this image lies outside the 402-wide client area, so no click in these tests can
    // reach it.
    store->SetBounds(500, 0, 100, 100);
    timer = new TTimer(this);
    timer->SetInterval(20);
    timer->OnTimer = [] { ++script.ticks; };
    // Thrown before OnCreate is set, so the failing-construction test expects no events, no dialog
    // and no components left in the application.
    if (script.failConstruction) throw Exception("No wave output devices available");
    // "create" is pushed before the throw and "create done" only after it, so a test can tell
    // whether the handler ran to its end.
    OnCreate = [](TObject*) {
      script.events.push_back("create");
      if (script.failCreate) throw EInOutError("File not found");
      script.events.push_back("create done");
    };
    // Records "close" before it throws; the tests then expect the form hidden and the application
    // terminated all the same.
    OnClose = [](TObject*, TCloseAction&) {
      script.events.push_back("close");
      if (script.failClose) throw EInOutError("Cannot write");
    };
    OnDestroy = [](TObject*) { script.events.push_back("destroy"); };
  }
  TImage* picture;
  TImage* store;
  TTimer* timer;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.ResetForTests();
    UseVirtualBackend();
    ResetWindowsForTests();
    ResetVirtualScreen();
    VirtualSetTime(0);
    Application.Initialize();
    // The caption every dialog check expects.
    Application.Title = "App";
    script = Script{};
  }
  void TearDown() override { Application.ResetForTests(); }

  // CreateForm fills the null pointer through its reference parameter, and Show makes the form
  // visible for the input and close tests.
  TestForm* CreateShownForm() {
    TestForm* form = nullptr;
    Application.CreateForm(form);
    form->Show();
    return form;
  }
};

TEST_F(FormTest, OuterSizeSetAtStartUpLeavesAtLeastThePictureArea) {
  TestForm* form = CreateShownForm();
  form->SetWidth(409);
  form->SetHeight(329);
  EXPECT_EQ(form->Width(), 409);
  EXPECT_EQ(form->Height(), 329);
  // The frame takes the difference between outer and client size; the client must still hold the
  // whole 400 x 300 picture.
  EXPECT_GE(form->ClientWidth(), 400);
  EXPECT_GE(form->ClientHeight(), 300);
  // The buttons' column at x = 404 stays outside.
  EXPECT_LT(form->ClientWidth(), 404);
}

TEST_F(FormTest, ErrorInCreateEventIsReportedAndTheFormStillRuns) {
  script.failCreate = true;
  TestForm* form = nullptr;
  Application.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application.MainForm(), form);
  // Only "create": the handler threw before it could push "create done".
  EXPECT_EQ(script.events, (std::vector<std::string>{"create"}));
  ASSERT_EQ(VirtualDialogs().size(), 1u);
  EXPECT_EQ(VirtualDialogs()[0].kind, TDialogKind::Error);
  EXPECT_EQ(VirtualDialogs()[0].caption, "App");
  // The reported text gains a full stop, "File not found" becoming "File not found.", as
  // ExceptionText does.
  EXPECT_EQ(VirtualDialogs()[0].text, "File not found.");

  // Run shows the form, dispatches until the close request ends it, then
  // destroys the form.
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Application.Run();
  EXPECT_TRUE(Application.Terminated());
  EXPECT_EQ(script.events, (std::vector<std::string>{"create", "close", "destroy"}));
  // Destroying the form at the end of Run also clears the main form.
  EXPECT_EQ(Application.MainForm(), nullptr);
}

TEST_F(FormTest, ErrorWhileBuildingTheFormLeavesNothingBehind) {
  script.failConstruction = true;
  TestForm* form = nullptr;
  EXPECT_THROW(Application.CreateForm(form), Exception);
  // The reference stays null when construction throws, so the caller holds no half-built form.
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Application.MainForm(), nullptr);
  EXPECT_EQ(Application.ComponentCount(), 0);
  EXPECT_TRUE(script.events.empty());
  EXPECT_TRUE(VirtualDialogs().empty());
}

TEST_F(FormTest, EveryMouseButtonReachesTheImageUnderIt) {
  TestForm* form = CreateShownForm();
  VirtualMouseDown(10, 20, mbLeft);
  VirtualMouseDown(399, 299, mbRight, ssShift);
  VirtualMouseDown(200, 100, mbMiddle);
  VirtualMouseDown(401, 10, mbLeft);  // client area, but no control there
  VirtualMouseDown(450, 10, mbLeft);  // beyond the client area
  VirtualMouseDown(-1, 10, mbLeft);
  // Only the three presses inside the 400 x 300 picture arrive; the ones at x = 401, 450 and -1
  // reach no image.
  ASSERT_EQ(script.presses.size(), 3u);
  EXPECT_EQ(script.presses[0].sender, form->picture);
  EXPECT_EQ(script.presses[0].button, mbLeft);
  EXPECT_EQ(script.presses[0].x, 10);
  EXPECT_EQ(script.presses[0].y, 20);
  // The shift state also carries the pressed button: ssLeft for a plain left press, ssShift |
  // ssRight for the shifted right press.
  EXPECT_TRUE(script.presses[0].shift & ssLeft);
  EXPECT_EQ(script.presses[1].button, mbRight);
  EXPECT_EQ(script.presses[1].x, 399);
  EXPECT_EQ(script.presses[1].y, 299);
  EXPECT_EQ(script.presses[1].shift, ssShift | ssRight);
  EXPECT_EQ(script.presses[2].button, mbMiddle);
}

TEST_F(FormTest, CloseRequestRunsTheCloseEventAndEndsTheApplication) {
  TestForm* form = CreateShownForm();
  VirtualCloseRequest();
  EXPECT_EQ(script.events, (std::vector<std::string>{"create", "create done", "close"}));
  // Closing hides the form but does not destroy it; the destroy event waits for DestroyForms
  // below.
  EXPECT_FALSE(form->Showing());
  EXPECT_TRUE(Application.Terminated());
  VirtualCloseRequest();  // the window is gone: nothing more happens
  EXPECT_EQ(script.events.size(), 3u);
  Application.DestroyForms();
  EXPECT_EQ(script.events.back(), "destroy");
}

TEST_F(FormTest, ErrorInCloseEventIsReportedAndTheFormClosesAnyway) {
  script.failClose = true;
  TestForm* form = CreateShownForm();
  // Closing through the method, not a close request, goes through the same close event and its
  // error report.
  form->Close();
  ASSERT_EQ(VirtualDialogs().size(), 1u);
  EXPECT_EQ(VirtualDialogs()[0].text, "Cannot write.");
  EXPECT_FALSE(form->Showing());
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(FormTest, TimersAndPostedMessagesGoOnWhileADialogIsUp) {
  TestForm* form = CreateShownForm();
  auto* button = new TButton(form);
  int received = 0;
  button->OnMessage = [&received](std::uint32_t message, WPARAM, LPARAM lParam) {
    if (message == MM_WOM_DONE) received += static_cast<int>(lParam);
  };
  int ticksWhenAsked = -1;
  bool openWhileAsked = false;
  // Runs while ShowMessage's box is open: the posted message, the mouse press and 100 ms of clock
  // are all handled inside the wait.
  SetVirtualDialogHandler([&](const VirtualDialog&) {
    openWhileAsked = VirtualDialogOpen();
    PostMessageA(button->Handle(), MM_WOM_DONE, 0, 7);
    VirtualMouseDown(10, 10, mbLeft);  // the form takes no input meanwhile
    VirtualAdvance(100);
    ticksWhenAsked = script.ticks;
  });
  ShowMessage("Hello");
  EXPECT_TRUE(openWhileAsked);
  // 100 ms at the timer's 20 ms interval gives 5 ticks, all during the dialog.
  EXPECT_EQ(ticksWhenAsked, 5);
  EXPECT_EQ(received, 7);
  // The press at (10, 10) lies on the picture, yet nothing is recorded, because the form takes no
  // input while the box is up.
  EXPECT_TRUE(script.presses.empty());
  EXPECT_FALSE(VirtualDialogOpen());
  ASSERT_EQ(VirtualDialogs().size(), 1u);
  EXPECT_EQ(VirtualDialogs()[0].kind, TDialogKind::Message);
  EXPECT_EQ(VirtualDialogs()[0].caption, "App");
  EXPECT_EQ(VirtualDialogs()[0].text, "Hello");
}

TEST_F(FormTest, WindowedControlGetsAHandleThatGoesWithIt) {
  TestForm* form = CreateShownForm();
  auto* button = new TButton(form);
  // The window handle is made only on the first call to Handle().
  EXPECT_FALSE(button->HandleAllocated());
  HWND handle = button->Handle();
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_EQ(button->Handle(), handle);
  // Freeing the control also destroys its window.
  FreeComponent(button);
  EXPECT_FALSE(IsWindow(handle));
}

// The desktop ends the program while a box waits for an answer that will
// never come: the end-session event runs (not the close event), the box goes
// unanswered, a box asked for from then on is only written out, and the
// application ends.
TEST_F(FormTest, SessionEndRunsItsEventAndNoDialogWaitsAnyMore) {
#ifdef __EMSCRIPTEN__
  // Its capture closes the file that emscripten's Node file system then
  // still writes standard error to: nothing printed would be seen.
  GTEST_SKIP() << "GoogleTest cannot capture standard error under emscripten";
#endif
  TestForm* form = CreateShownForm();
  form->OnEndSession = [](TObject*) {
    script.events.push_back("end session");
    throw EInOutError("Cannot create file");
  };
  // Static so the capture-free lambdas below can reach them; set to zero here because statics keep
  // their values between runs.
  static int opened, polls;
  opened = polls = 0;
  // The first op opens a box and returns &polls as its handle; the second polls it and returns
  // true once the box is done.
  SetDialogOps({[](TDialogKind, const std::string&, const std::string&) -> void* {
                  ++opened;
                  return &polls;
                },
                [](void*) {
                  // The first poll ends the session, which runs OnEndSession; its error goes to
                  // standard error as "App: Cannot create file." instead of opening a box.
                  if (++polls == 1) Application.EndSession();
                  return polls > 1000;  // a box that would otherwise never go
                },
                [](void*) {}});
  ::testing::internal::CaptureStderr();
  ShowMessage("Farewell");
  // Asked for after the session ended, this box is only printed: opened stays at 1.
  ShowMessage("Later");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  // A single poll shows the open box stopped waiting as soon as the session ended.
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(printed, "App: Cannot create file.\nApp: Later\n");
  EXPECT_EQ(script.events, (std::vector<std::string>{"create", "create done", "end session"}));
  EXPECT_TRUE(Application.Terminated());
  Application.EndSession();  // a second signal changes nothing
  EXPECT_EQ(script.events.size(), 3u);
}

TEST(ExceptionTextTest, EndsWithAFullStopUnlessPunctuated) {
  const std::pair<const char*, const char*> cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Oops!", "Oops!"},
      {"", ""},
      {"おねしょ", "おねしょ"},
  };
  // Text that already ends in "." or "!" is kept as it is; empty text and the non-ASCII case come
  // back unchanged.
  for (auto [message, shown] : cases) EXPECT_EQ(ExceptionText(Exception(message)), shown);
}

}  // namespace

namespace {

TEST_F(FormTest, ErrorLetThroughByAHandlerIsReportedAndTheLoopGoesOn) {
  TestForm* form = nullptr;
  Application.CreateForm(form);
  auto* button = new TButton(form);
  button->OnMessage = [](std::uint32_t message, WPARAM, LPARAM) {
    if (message == MM_WOM_DONE) throw EInOutError("Disk full");
  };
  PostMessageA(button->Handle(), MM_WOM_DONE, 0, 0);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  // The error from the handler is shown as a dialog and the loop goes on dispatching, so the
  // WM_CLOSE posted after it still closes and destroys the form.
  Application.Run();
  ASSERT_EQ(VirtualDialogs().size(), 1u);
  EXPECT_EQ(VirtualDialogs()[0].kind, TDialogKind::Error);
  EXPECT_EQ(VirtualDialogs()[0].text, "Disk full.");
  EXPECT_EQ(script.events.back(), "destroy") << "the close request after it was still served";
}

}  // namespace
