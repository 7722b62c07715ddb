#pragma once
// Makes a text from a server, a device or a file safe as one part of a local
// file name: '/' and control characters become '_', and so do the dots of "." and "..".
#include <string>

std::string FileNamePart(const char* text);
