#pragma once
// The running program's folder and name, and folder creation.
#include <string>

// Folder of the running executable (not of this library), ending in '/'.
// Computed once; empty when it cannot be found.
const std::string& GetModuleDir();

// The executable's base name: no folder, and no extension when it has one.
const std::string& GetExeName();

// True when the path already exists. Otherwise creates its parent (the text
// before the last '/') recursively and then the path itself, and returns
// false whether or not creation succeeded. A path without '/' that does not
// exist is not created. A trailing '/' names the folder itself.
bool MakeDirPath(const std::string& path);
