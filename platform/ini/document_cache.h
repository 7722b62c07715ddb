#pragma once
// The parsed documents of the files the profile functions read, kept while
// the file is unchanged: a program reads its settings a key at a time, and
// parsing the whole file for each key cost more than everything else a
// settings read does. A file counts as unchanged while its device, inode,
// size and modification and change times are; a document is kept only when
// the file had not been modified for a while when it was read, so that a
// rewrite of the same size within one tick of a coarse file-system clock
// still shows (its modification time moves past the kept one). The profile's lock guards it.
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini_document.h"

#include <memory>
#include <string>

namespace platform::ini {

// The file's document; nullptr with status Missing or Failed.
std::shared_ptr<const IniDocument> LoadCached(const std::string& path, ReadStatus* status = nullptr);

// After a write through the profile: the next read parses the file again.
void ForgetCached(const std::string& path);

} // namespace platform::ini
