#pragma once
// Recognises a device upgrade file by its first bytes or its name and
// describes it: version text, file form (1 or 3) and size.
#include "base/transfer_records.h"

#include <string>

// path is the file to open; shownName is the path as the caller wrote it,
// in the ANSI code page, whose last part (after '\' or '/') names the file.
// Always fills info (form 3 and size 0 for a file that cannot be opened).
void ReadUpgradeFileInfo(const std::string& path, const std::string& shownName, _tagUpgradeFileInfo& info);

// The part of a path after its last '\' or '/' (the whole path without one).
std::string UploadPathName(const std::string& path);

// The version text a file gets from its name: at most 31 characters; a name
// that is not a ".sw" file has its last four characters replaced by "_" and
// the size in decimal (cut to 31 characters).
std::string UpgradeNameFromFileName(const std::string& path, int64_t size);
