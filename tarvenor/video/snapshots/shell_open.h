#pragma once
// Opening a file with its program and showing the folder that holds a file,
// through the desktop (never a shell string). Tests put their own opener.
#include <functional>
#include <string>

namespace snapshot_shell {

// What is opened: a file or a folder path (UTF-8). True when started.
using Opener = std::function<bool(const std::string& path)>;
// Null restores the desktop's opener.
void SetOpener(Opener opener);

// Opens a picture or recording with its associated program; false when it
// does not exist or its extension is not one of a media file.
bool OpenFile(const std::wstring& path);
bool IsMediaFileName(const std::wstring& path);
// Opens the folder that holds the file; false when the file does not exist.
bool OpenContainingFolder(const std::wstring& path);
// Opens a folder; false when it does not exist.
bool OpenFolder(const std::wstring& folder);
bool FileExists(const std::wstring& path);

} // namespace snapshot_shell
