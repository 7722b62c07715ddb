// The most-recently-used list and its stored form in the profile.
#include "controls/combos/recent_list.h"

#include "platform/ini_profile.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

namespace {

bool RecentSamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

} // namespace

CRecentFileList::CRecentFileList(unsigned /*firstId*/, std::wstring section, std::wstring entryFormat, int capacity,
                                 int /*displayLength*/)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)),
      m_entries(static_cast<size_t>(std::max(capacity, 0)))
{
}

std::wstring CRecentFileList::FullPath(const std::wstring& text)
{
    if (!text.empty() && text.front() == L'/')
        return text;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    std::wstring folder = error ? std::wstring() : current.wstring();
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    return folder + text;
}

bool CRecentFileList::Add(const std::wstring& text)
{
    if (text.empty() || text.size() > kMaxEntryLength || m_entries.empty())
        return false;
    // The stored entry is the full path: that is what must fit, or it
    // would read back empty.
    const std::wstring path = FullPath(text);
    if (path.size() > kMaxEntryLength)
        return false;
    // The slot that frees: an equal path among all but the last, else the last.
    size_t freed = m_entries.size() - 1;
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
        if (RecentSamePath(m_entries[i], path)) {
            freed = i;
            break;
        }
    }
    for (size_t i = freed; i > 0; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[0] = path;
    return true;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + index);
    m_entries.emplace_back();
}

std::wstring CRecentFileList::EntryName(int index) const
{
    // The number replaces the "%d"; the format itself is never used as a
    // printf format.
    std::wstring name = m_entryFormat;
    const size_t at = name.find(L"%d");
    if (at != std::wstring::npos)
        name.replace(at, 2, std::to_wstring(index + 1));
    return name;
}

void CRecentFileList::ReadList(const std::string& profilePath)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        std::wstring value = platform::ProfileGetString(m_section, EntryName(static_cast<int>(i)), L"", profilePath);
        m_entries[i] = value.size() > kMaxEntryLength ? std::wstring() : std::move(value);
    }
}

bool CRecentFileList::WriteList(const std::string& profilePath) const
{
    platform::ProfileWriteString(m_section.c_str(), nullptr, nullptr, profilePath);
    bool ok = true;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].empty())
            ok = platform::ProfileWriteString(m_section.c_str(), EntryName(static_cast<int>(i)).c_str(),
                                              m_entries[i].c_str(), profilePath) && ok;
    }
    return ok;
}
