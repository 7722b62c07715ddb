#pragma once
// Starting another program without waiting for it.
#include <string>
#include <vector>

// Splits a command line into arguments the way the program start-up of the
// system's C runtime does: blanks and tabs separate arguments; double quotes
// group (and are removed); 2n backslashes before a quote give n backslashes
// and the quote acts, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal. Inside quotes, "" gives a literal quote.
std::vector<std::string> SplitCommandLine(const std::wstring& commandLine);

// Starts a program with an argument vector (posix_spawn; no shell ever sees
// the text). application, when not empty, is the file run (no search); the
// arguments are the command line split as above, or just the application when
// the command line is empty. With an empty application the first argument of
// the command line names the program, searched on PATH when it has no '/'.
// The child gets the caller's environment and folder and none of the caller's
// descriptors beyond standard input, output and error. The caller does not
// wait; the child is reaped in the background. True when the program started.
bool StartProcessW(const std::wstring& application, const std::wstring& commandLine);

// Starts the program at path (searched on PATH when searchPath and it has no
// '/') with the argument vector args (args[0] included), as StartProcessW
// does: same environment and folder, no descriptor beyond the standard three,
// reaped in the background. 0 when it started, else the error number.
int StartProgram(const std::string& path, const std::vector<std::string>& args, bool searchPath = false);
