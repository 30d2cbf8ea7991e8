// The signals that end a program from outside.
#pragma once

namespace rtl {

// Ctrl+C (SIGINT, and Ctrl+Break on Windows) and SIGTERM (on Windows:
// closing the console, logging off, shutting down) end the program at once,
// whatever it is doing; reports still waiting for the console are dropped.
//
// On POSIX the program dies by the signal itself, as a program without
// handlers does, so the shell that started it sees the signal: `$?` is 130
// or 143, and a shell loop stops at the first Ctrl+C. On Windows, which has
// no such ending, the exit code is 130 or 143.
//
// A signal the program was started with ignored stays ignored, as the
// starting shell asked: a script's background job ignores SIGINT, and on
// Windows a parent that ignores Ctrl+C passes that on to its children.
//
// A windowed program's start-up (InitWindowedProgram) installs this; on
// Windows a console program's too.
void InstallEndingSignals();

}  // namespace rtl
