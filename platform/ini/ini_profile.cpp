// The profile functions: each call reads the file, and a write puts the whole
// file back through a temporary file. One lock serialises them in the process.
#include "platform/ini_profile.h"

#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/document_cache.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/ini_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

namespace {

using ini::IniDocument;
using ini::ReadStatus;

// A function-local static is built on first use, so the lock is ready even while other statics are
// being initialised. It is not recursive: code holding it must not call a function here that
// locks.
std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Caller holds the lock. Null when the file is missing or unreadable.
std::shared_ptr<const IniDocument> Load(const std::string& path) { return ini::LoadCached(path); }

// Names are trimmed to match the trimmed names ParseLine yields. The result is a copy, so it stays
// valid after the lock is released. A missing file, section and key all give nullopt.
std::optional<std::string> ReadValue(std::string_view section, std::string_view key, const std::string& path)
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const std::shared_ptr<const IniDocument> doc = Load(path);
    if (!doc)
        return std::nullopt;
    return doc->Value(ini::TrimBlanks(section), ini::TrimBlanks(key));
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names that would not read back as written are refused.
bool IsWritableSection(std::string_view name) { return !HasLineEnd(name) && name.find(']') == std::string_view::npos; }

// Expects a trimmed name. The checks mirror ParseLine, which would cut a name at '=' and take a
// leading '[' or ';' for a header or comment. The empty test must come before front().
bool IsWritableKey(std::string_view name)
{
    return !name.empty() && !HasLineEnd(name) && name.find('=') == std::string_view::npos && name.front() != '[' &&
           name.front() != ';';
}

// Leading number: blanks, sign, then 0x hex or decimal digits; wraps like 32-bit arithmetic.
int ParseLeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned, so that overflow wraps instead of being undefined: "4294967295" gives -1.
    uint32_t value = 0;
    // Digits are read up to the first character that is none: "-0x10" gives -16, "12abc" gives 12,
    // and "0x" alone gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        for (i += 2; i < text.size(); ++i) {
            const char c = text[i];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
            value = value * 16 + digit;
        }
    } else {
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

// Copies a list of names, each terminated, plus the closing terminator; when it
// does not fit, the buffer ends with two terminators and size - 2 is returned.
int CopyList(const std::vector<std::string>& names, char* buffer, int size)
{
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list.push_back('\0');
    }
    const size_t capacity = static_cast<size_t>(size);
    // The names "a" and "bc" make a list of 5 bytes and need 6 with the closing terminator. The
    // returned 5 counts each name's own terminator but not the closing one.
    if (list.size() + 1 <= capacity) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no name terminator, so the second one is added here for callers that
        // look for two.
        if (list.empty() && capacity >= 2)
            buffer[1] = '\0';
        return static_cast<int>(list.size());
    }
    // Without this exit, capacity - 2 would wrap to a huge copy length for a one-byte buffer.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // "a" and "bc" in a 5-byte buffer keep "a", its terminator and "b", then two terminators, and
    // 3 is returned.
    std::memcpy(buffer, list.data(), capacity - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// size must be at least 1, or size - 1 wraps. "hello" with size 4 stores "hel" and a terminator
// and returns 3.
int CopyString(std::string_view text, char* buffer, int size)
{
    const size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

} // namespace

std::string ProfileGetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                             const std::string& path)
{
    return ReadValue(section, key, path).value_or(defaultValue);
}

int ProfileGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                     const std::string& path)
{
    // The copy helpers rely on this test: they write at least one byte and convert size to an
    // unsigned type.
    if (!buffer || size <= 0)
        return 0;
    // No lock may be held here, as the name functions take it themselves. A null section wins over
    // a null key.
    if (!section)
        return CopyList(ProfileSectionNames(path), buffer, size);
    if (!key)
        return CopyList(ProfileKeyNames(section, path), buffer, size);
    const std::optional<std::string> value = ReadValue(section, key, path);
    return CopyString(value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : ""),
                      buffer, size);
}

int ProfileGetInt(const std::string& section, const std::string& key, int defaultValue, const std::string& path)
{
    const std::optional<std::string> value = ReadValue(section, key, path);
    // The quotes are already off, so a value written as "" also gives the default.
    if (!value || value->empty())
        return defaultValue;
    return ParseLeadingInt(*value);
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const std::string& path)
{
    if (!section)
        return !key && !value; // a flush request: nothing is held back, so nothing to do
    const std::string_view sectionName = ini::TrimBlanks(section);
    if (!IsWritableSection(sectionName))
        return false;
    std::string_view keyName;
    if (key) {
        keyName = ini::TrimBlanks(key);
        if (!IsWritableKey(keyName) || (value && HasLineEnd(value)))
            return false;
    }

    // Held from the read to the write, so that two threads changing different keys cannot undo
    // each other's edit.
    std::lock_guard<std::mutex> lock(ProfileMutex());
    std::string before;
    // The exact bytes are needed for the comparison below, and the document from Load is const and
    // cannot be edited.
    const ReadStatus status = ini::ReadWholeFile(path, before);
    if (status == ReadStatus::Failed)
        return false; // never replace a file we could not read
    IniDocument doc = status == ReadStatus::Ok ? IniDocument::FromBytes(before) : IniDocument();
    if (!key)
        doc.DeleteSection(sectionName);
    else if (!value)
        doc.DeleteKey(sectionName, keyName);
    else
        doc.SetValue(sectionName, keyName, value);

    const std::string after = doc.ToBytes();
    // An edit that leaves the bytes as read, such as deleting an absent key, skips the write. For
    // a missing file the test is for empty output, so a deletion creates no file.
    if (status == ReadStatus::Ok ? after == before : after.empty())
        return ini::ParentFolderExists(path); // nothing changed: no write
    // Called before the write and under the lock, so it happens whether or not the write succeeds.
    ini::ForgetCached(path);
    return ini::WriteFileAtomically(path, after);
}

std::vector<std::string> ProfileSectionNames(const std::string& path)
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const std::shared_ptr<const IniDocument> doc = Load(path);
    return doc ? doc->SectionNames() : std::vector<std::string>{};
}

std::vector<std::string> ProfileKeyNames(const std::string& section, const std::string& path)
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const std::shared_ptr<const IniDocument> doc = Load(path);
    return doc ? doc->KeyNames(ini::TrimBlanks(section)) : std::vector<std::string>{};
}

std::vector<std::pair<std::string, std::string>> ProfileGetSection(const std::string& section,
                                                                   const std::string& path)
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const std::shared_ptr<const IniDocument> doc = Load(path);
    return doc ? doc->SectionPairs(ini::TrimBlanks(section)) : std::vector<std::pair<std::string, std::string>>{};
}

std::wstring ProfileGetString(const std::wstring& section, const std::wstring& key,
                              const std::wstring& defaultValue, const std::string& path)
{
    const std::optional<std::string> value = ReadValue(WideToUtf8(section), WideToUtf8(key), path);
    // Only a found value is converted; the default is returned as passed in, without a trip
    // through UTF-8.
    return value ? Utf8ToWide(*value) : defaultValue;
}

int ProfileGetInt(const std::wstring& section, const std::wstring& key, int defaultValue, const std::string& path)
{
    return ProfileGetInt(WideToUtf8(section), WideToUtf8(key), defaultValue, path);
}

bool ProfileWriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value, const std::string& path)
{
    // Null must stay null and not become "", because the narrow function takes a null value as a
    // delete and "" as a value to store.
    const auto narrow = [](const wchar_t* text) { return text ? std::optional<std::string>(WideToUtf8(text)) : std::nullopt; };
    const std::optional<std::string> s = narrow(section), k = narrow(key), v = narrow(value);
    // The pointers belong to s, k and v, which live until the call returns.
    return ProfileWriteString(s ? s->c_str() : nullptr, k ? k->c_str() : nullptr, v ? v->c_str() : nullptr, path);
}

} // namespace platform
