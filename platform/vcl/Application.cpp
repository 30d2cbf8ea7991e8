// The application object and its event loop: the policy every backend
// shares (Forms.h says what it is).
#include <cstdlib>
#include <utility>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/Backend.h"
#include "vcl/Forms.h"

namespace vcl {

namespace {

std::string ExecutablePath() {
  const std::string path = rtl::ExecutablePath();
  return path.empty() ? std::string("application") : path;
}

TApplication TheApplication;

}  // namespace

TApplication* Application = &TheApplication;

TApplication::TApplication() : Title(TitleFromPath(ExecutablePath())) {}

TApplication::~TApplication() {
  if (FConsole) {
    FConsole->OnWritable(nullptr);
    if (&rtl::Output() == &FOutput) rtl::SetOutput(nullptr);
  }
}

void TApplication::Initialize(std::unique_ptr<TBackend> backend, std::unique_ptr<rtl::TConsoleSink> console) {
  rtl::InitWindowedProgram();
  FBackend = std::move(backend);
  // A console that stalls never holds the window: what it cannot take yet
  // waits in the queue, and the queue's writer, where the system has one,
  // wakes the loop when it is done.
  FConsole = std::make_unique<rtl::TConsoleQueue>(console ? std::move(console) : rtl::CreateConsoleSink(1));
  FConsole->OnWritable([backend = FBackend.get()] { backend->Wake(); });
  FOutput.rdbuf(FConsole.get());
  rtl::SetOutput(&FOutput);
  if (!FBackend->Open(FEvents)) std::exit(EXIT_FAILURE);
}

TBackend& TApplication::Backend() {
  if (!FBackend) {
    // A program error, not a user's: say so rather than crash.
    rtl::ErrorLn("TApplication::Initialize was not called");
    std::abort();
  }
  return *FBackend;
}

int TApplication::ScreenPixelsPerInch() { return ScreenPixelsPerInchFrom(Backend().ScreenPixelsPerInch()); }

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* created = form.get();
  FForms.push_back(std::move(form));
  if (!FMainForm) FMainForm = created;
  created->ScaleToScreen(created->FittingPixelsPerInch(ScreenPixelsPerInch(), Backend().WorkArea(*created)));
  Dispatch([created] { created->DoCreate(); });
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    rtl::Protect(handler);
  } catch (const std::exception& error) {
    // A report the console could not take is lost for good: the program
    // will say so in its exit code too.
    if (FConsole && FConsole->LastError() != 0) FWriteError = FConsole->LastError();
    ShowException(error.what());
  }
  FPresentDue = true;
}

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  if (text.empty() || text.back() != '.') text += '.';
  rtl::ErrorLn(text);
  const int pixelsPerInch = FMainForm != nullptr ? FMainForm->PixelsPerInch : ScreenPixelsPerInch();
  // The box is modal: what the user had given the form and still waits, or
  // gives it meanwhile, does not count.
  FClicks.Cancel();
  FEvents.RefuseInput();
  Backend().ShowErrorBox(Title, text, pixelsPerInch);
  // What came while the box was up enters now, and its input is dropped.
  Backend().WaitEvent(0);
  FEvents.TakeInput();
}

void TApplication::Run() {
  if (FMainForm == nullptr) return;
  TForm& form = *FMainForm;
  // The window lies where the form says, moved just enough to lie on the
  // screen.
  if (!Backend().Show(form, form.WindowRect().KeptInside(Backend().WorkArea(form)))) {
    // The backend has said why on standard error; a user or a script then
    // sees the failure in the exit code too.
    FExitCode = EXIT_FAILURE;
    return;
  }
  FShown = true;
  Backend().Present(form);
  FPresentDue = false;
  while (!FClosing) {
    DrainConsole();
    if (FClosing) break;
    Handle(NextEvent());
    if (FPresentDue && !FClosing) {
      FPresentDue = false;
      Backend().Present(form);
    }
  }
  if (FExitCode != 0) {
    // The display is gone: the console gets what it takes now, and nothing
    // waits for it.
    FConsole->Drain();
    return;
  }
  // The program ends once the console has taken what waits for it; a signal
  // still ends it at once.
  if (const int error = FConsole->Finish(); error != 0) {
    rtl::ErrorLn(rtl::ErrorMessage(error) + ".");
    FWriteError = error;
  }
  // Reports were lost, now or earlier: as a console program that failed to
  // write, the program ends with that write's error number.
  FExitCode = FWriteError;
}

void TApplication::DrainConsole() {
  // Reports that could not be written are this handler's error, shown
  // between handlers as any other.
  if (const int error = FConsole->Drain(); error != 0) {
    FWriteError = error;
    ShowException(rtl::ErrorMessage(error));
  }
}

TEvent TApplication::NextEvent() {
  // While events wait, only what has arrived meanwhile is taken. While
  // reports wait for a console that cannot say when it takes more, the wait
  // is short, so they are tried again soon.
  const int timeout = !FEvents.Empty() ? 0 : FConsole->Pending() ? FConsole->RetryTime() : -1;
  Backend().WaitEvent(timeout);
  return FEvents.Pop();
}

void TApplication::Handle(const TEvent& event) {
  TForm& form = *FMainForm;
  // Past the queue's bound the form takes no input until the console has
  // caught up: it is dropped, not saved up.
  const bool takesInput = !FConsole->Full();
  switch (event.Kind) {
    case TEvent::TKind::None:
      break;
    case TEvent::TKind::Press:
      if (takesInput)
        FClicks.Press(form, event.X, event.Y, event.Count);
      else
        FClicks.Cancel();
      break;
    case TEvent::TKind::Release:
      if (TImage* clicked = FClicks.Release(event.X, event.Y); clicked != nullptr)
        Dispatch([clicked] { clicked->Click(); });
      break;
    case TEvent::TKind::CancelPress:
      FClicks.Cancel();
      break;
    case TEvent::TKind::Key:
      if (takesInput)
        if (const char key = KeyCharacter(event.Stroke); key != 0) Dispatch([&form, key] { form.KeyPress(key); });
      break;
    case TEvent::TKind::Close:
      Close();
      break;
    case TEvent::TKind::Rescale:
      // The form is scaled from its design again, as far as it fits there;
      // its drawing stays.
      form.ScaleToScreen(
          form.FittingPixelsPerInch(ScreenPixelsPerInchFrom(event.PixelsPerInch), Backend().WorkArea(form)));
      FPresentDue = true;
      break;
    case TEvent::TKind::Lost:
      rtl::Complain(event.Reason);
      FExitCode = EXIT_FAILURE;
      FClosing = true;
      break;
  }
}

// Takes the window from the screen at once; the event loop then ends.
void TApplication::Close() {
  FClosing = true;
  FClicks.Cancel();
  FEvents.Clear();
  if (FShown) Backend().Hide(*FMainForm);
}

}  // namespace vcl
