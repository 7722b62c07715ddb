#pragma once
// The customisation tool's language files: a text table per language, read
// from any of the encodings the program accepts and written back in one form
// (UTF-16LE with BOM, "[STRING]", one "id=text" line per id in ascending
// order, CR LF, an empty line at each gap in the ids).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

using LangTable = std::map<int32_t, std::wstring>;

// Reads the texts of a language file's bytes. FF FE: UTF-16LE; FE FF:
// UTF-16BE; EF BB BF: UTF-8; otherwise the legacy code page. Every "=" not
// inside a text ends a key: the id is formed by the digits and spaces just
// before it (0 when there are none; an id above INT32_MAX is skipped), the
// text runs to the next CR, LF or end, trimmed of white space. An id keeps
// its first text. Files of 2 bytes or less are empty.
LangTable ReadLangFileBytes(std::string_view bytes);

// The bytes the tool writes for a table.
std::string WriteLangFileBytes(const LangTable& table);

// Reads the file at path (UTF-8 path); a missing or unreadable file gives an
// empty table.
LangTable ReadLangFile(const std::string& path);

// Writes the file at path whole (the old content stays when the write
// fails). 0 on success, else the system error code.
int WriteLangFile(const std::string& path, const LangTable& table);
