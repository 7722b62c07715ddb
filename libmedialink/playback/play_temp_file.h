#pragma once
// Buffer files of playbacks: made with mkstemp ("ovx" and six characters) in
// one private folder of the process under the temporary folder.
#include <cstdio>
#include <string>

// Opens a new empty buffer file for reading and writing; null on failure.
// path receives its name.
FILE* PlayTempFileOpen(std::string& path);
// The private folder ("" when it cannot be made).
std::string PlayTempFolder();
