#pragma once
// The table of language texts: each text of a window is looked up by its
// numeric id in the language file, an ini file whose section "STRING" holds
// one key per id (the decimal id) with the text as its value. The file's
// encoding is found by the profile layer (byte order mark, else UTF-8, else
// the legacy code page). Texts are loaded one id at a time and cached until
// the table switches to another file.
#include "base/mutex_lock.h"

#include <cstdint>
#include <map>
#include <string>

// Name of the section that holds the texts.
extern const wchar_t* const kLanguageSection;

class CLanguage {
public:
    // At most this many UTF-16 units of a value are used; longer values are cut.
    static constexpr size_t kMaxTextUnits = 258;

    // The module's table, created on first call (the first call is made
    // during start-up on the main thread).
    static CLanguage* GetInstance();
    // Deletes the table at program exit. A call of GetInstance after it gets a
    // new, empty table rather than a dangling one.
    static void ReleaseInstance();

    // 1 when the table switched to the file (the cache is emptied); 0 when the
    // path is the current one (exact comparison) or the file cannot be opened
    // for reading, and then nothing changes.
    int SetLanguageFile(const std::wstring& path);
    // True with the text of id when the file has a non-empty value for it;
    // otherwise false with text unchanged. Ids without a text are not cached.
    bool LookupString(int32_t id, std::wstring& text);
    // The text of id, or an empty text.
    std::wstring GetString(int32_t id);

    std::wstring LanguageFile();

    CLanguage() = default;
    virtual ~CLanguage() = default;
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

private:
    CMutexLock m_lock; // guards everything below
    std::wstring m_path;
    std::string m_filePath; // m_path as the system takes it
    std::map<int32_t, std::wstring> m_cache;
};
