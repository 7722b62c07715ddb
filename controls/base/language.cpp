/*
 * Looks up texts by numeric id, first in a map and then in the current ini file, and remembers
 * what it finds. Switching files, looking up and reading the path take the same lock, so no lookup
 * sees a new path with the old cache. The shared instance is created on demand, and that step
 * takes no lock.
 */
#include "controls/base/language.h"

#include "platform/code_page.h"
#include "platform/ini_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const wchar_t* const kLanguageSection = L"STRING";

namespace {

CLanguage* g_instance = nullptr;

// Cuts text after kMaxTextUnits UTF-16 units, never inside a character.
void CutText(std::wstring& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character above 0xFFFF takes two UTF-16 units. With 257 units counted, such a
        // character makes 259, so the text is cut before it.
        units += static_cast<uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
        if (units > CLanguage::kMaxTextUnits) {
            text.resize(i);
            return;
        }
    }
}

bool CanOpenForReading(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A read-only open succeeds on a folder too, so the file type is checked as well.
    struct stat st {};
    const bool file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return file;
}

} // namespace

CLanguage* CLanguage::GetInstance()
{
    if (!g_instance)
        g_instance = new CLanguage();
    return g_instance;
}

void CLanguage::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

int CLanguage::SetLanguageFile(const std::wstring& path)
{
    CAutoLock lock(&m_lock);
    if (path == m_path)
        return 0;
    const std::string filePath = platform::WideToUtf8(path);
    if (!CanOpenForReading(filePath))
        return 0;
    m_path = path;
    m_filePath = filePath;
    m_cache.clear();
    return 1;
}

bool CLanguage::LookupString(int32_t id, std::wstring& text)
{
    CAutoLock lock(&m_lock);
    if (const auto it = m_cache.find(id); it != m_cache.end()) {
        text = it->second;
        return true;
    }
    if (m_filePath.empty())
        return false;
    std::wstring value = platform::ProfileGetString(kLanguageSection, std::to_wstring(id), L"", m_filePath);
    CutText(value);
    if (value.empty())
        return false;
    // Copied first, because the move into the cache empties value.
    text = value;
    m_cache.emplace(id, std::move(value));
    return true;
}

std::wstring CLanguage::GetString(int32_t id)
{
    std::wstring text;
    LookupString(id, text);
    return text;
}

std::wstring CLanguage::LanguageFile()
{
    CAutoLock lock(&m_lock);
    return m_path;
}
