#pragma once
// Buffer files of playbacks: made with mkstemp ("ovx" and six characters) in
// a private folder of the process under the temporary folder. The folder
// exists only while a buffer file does, so no process leaves one behind.
#include <cstdio>
#include <string>

// Opens a new empty buffer file for reading and writing; null on failure.
// path receives its name.
FILE* PlayTempFileOpen(std::string& path);
// Deletes a buffer file made by PlayTempFileOpen; the private folder goes
// with the last one.
void PlayTempFileRemove(const std::string& path);
// The private folder ("" while there is none).
std::string PlayTempFolder();
