// lensview: two circles, their overlap, and their areas counted and
// calculated; every click or key steps the distance between the centres.
#include "Unit1.h"
#include "rtl/CommandLine.h"
#include "vcl/Backend.h"

namespace {

constexpr rtl::ProgramText Program{"lensview",
                                   "Usage: lensview [OPTION]\n"
                                   "Show two overlapping circles in a window and write their areas, counted on\n"
                                   "the pixel lattice and calculated, to the terminal. Each click on the picture\n"
                                   "or key press draws the circles at the next distance.\n"
                                   "\n"
                                   "  --help     display this help and exit\n"
                                   "  --version  output version information and exit\n"
                                   "\n"
                                   "Full documentation: man lensview"};

}  // namespace

int main(int argc, char** argv) {
  // A code of 0 or more is the exit status and ends the program before a window backend is
  // created; a negative one lets it carry on.
  if (const int code = rtl::AnswerCommandLine(argc, argv, Program); code >= 0) return code;
  vcl::Application->Initialize(vcl::CreateWindowBackend());
  // The argument is the global Form1 because ClearImage and DrawScene find the image through that
  // pointer, not through the form whose handler called them.
  vcl::Application->CreateForm(Form1);
  vcl::Application->Run();
  // Read after Run has returned, so it can reflect how the session ended.
  return vcl::Application->ExitCode();
}
