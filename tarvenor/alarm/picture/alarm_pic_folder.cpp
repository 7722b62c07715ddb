// The alarm picture window's private temporary folder.
#include "tarvenor/alarm/picture/alarm_pic_folder.h"

#include "platform/code_page.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

// Creates one uniquely named folder on demand, remembers its path and deletes it with all its
// contents on destruction. Get does the creating; once it has succeeded, later calls return the
// same folder whatever root they pass.
CAlarmPicFolder::~CAlarmPicFolder()
{
    if (m_folder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

std::wstring CAlarmPicFolder::Get(const std::wstring& root)
{
    if (m_folder.empty()) {
        std::error_code error;
        std::string base = root.empty() ? std::filesystem::temp_directory_path(error).string() : platform::WideToUtf8(root);
        if (base.empty())
            base = "/tmp/";
        if (base.back() != '/')
            base += '/';
        std::string pattern = base + "tarvenor-alarmpic-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // null-terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // The stored path stays empty on failure, so the next call tries again.
        if (!mkdtemp(buffer.data()))
            return std::wstring();
        m_folder = buffer.data();
    }
    return platform::Utf8ToWide(m_folder) + L"/";
}
