#pragma once
// Sets the fixed alarm shield list (setting 212, read-only for the program)
// for one test: written into this user's copy of the program folder's
// app.ini, which is read in its place, and given back when the test ends.
// The program folder's own file is shared by every test process of a run.
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/ini_profile.h"
#include "platform/code_page.h"
#include "platform/user_copy.h"

#include <filesystem>
#include <string>

class FixedShieldList {
public:
    FixedShieldList(CConfigPelquinINI& settings, const std::wstring& keys)
        : m_path(platform::UserCopyWritePath(platform::WideToUtf8(settings.ReadIniStr(INI_ID_PATH_APP)),
                                             UserAppIni(settings))),
          m_old(platform::ProfileGetString(L"Alarm", L"ShieldFix", L"", m_path))
    {
        m_written = !m_path.empty() && platform::ProfileWriteString(L"Alarm", L"ShieldFix", keys.c_str(), m_path);
    }
    ~FixedShieldList()
    {
        if (m_written)
            platform::ProfileWriteString(L"Alarm", L"ShieldFix", m_old.c_str(), m_path);
    }
    FixedShieldList(const FixedShieldList&) = delete;
    FixedShieldList& operator=(const FixedShieldList&) = delete;

    bool Written() const { return m_written; }

private:
    static std::string UserAppIni(CConfigPelquinINI& settings)
    {
        const std::filesystem::path config = platform::WideToUtf8(settings.ReadIniStr(INI_ID_PATH_CONFIG));
        return (config.parent_path() / "app.ini").string();
    }

    std::string m_path;
    std::wstring m_old;
    bool m_written = false;
};
