// The signals that end a program from outside.
#pragma once

namespace rtl {

// Ctrl+C (and Ctrl+Break on Windows) ends the program at once with exit
// code 130, SIGTERM (on Windows: closing the console, logging off, shutting
// down) with 143, as a POSIX shell reports a program ended by SIGINT or
// SIGTERM, whatever the program is doing; also where the starting shell
// ignores them, as it does for programs it starts in the background. A
// windowed program's start-up (InitWindowedProgram) installs this; on
// Windows a console program's too.
void InstallEndingSignals();

}  // namespace rtl
