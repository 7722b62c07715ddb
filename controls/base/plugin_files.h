#pragma once
// Where the plug-ins of one kind lie: in a root folder of the program folder
// (for example <program folder>plugin/alarm/), every folder "<prefix>*" is a
// plug-in folder, and in it every file (not folder) "<prefix>*.so" is a
// plug-in module. Names are matched as they are spelt; entries are taken in
// name order (byte order of their UTF-8 names).
//
// Code is loaded only from places the operator controls: the root must be an
// absolute path, and a module is skipped when it, its plug-in folder or the
// root can be written by others (group or world) or belongs to another user
// than root or the one running the program.
#include <string>
#include <vector>

// Whether a name is the prefix, then at least nothing, then the suffix.
bool MatchesNamePattern(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix);

// Whether only root or the running user can change what this path holds
// (it exists, is owned by one of them and is neither group- nor world-writable).
bool IsPathOwnedSafely(const std::string& path);

// The module paths under root (which ends with '/'), folder by folder.
std::vector<std::wstring> FindPluginFiles(const std::wstring& root, const std::wstring& prefix);
