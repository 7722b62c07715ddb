/*
 * Gives each test a privilege manager over its own settings store and edition bits. SetUp points
 * the store at ini files in a temporary folder; Editions then sets the masks and setting 128 and
 * rebuilds the shield set, while Login hands the manager a user record. Privileges and Shields
 * copy the manager's arrays into vectors and release them.
 */
#pragma once
// Shared set-up of the privilege and switch tests: a settings store over the
// ini files of a private folder, edition bits held in memory only, and a
// privilege manager that reads both.
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libdeskbase/model/common_array.h"
#include "platform/code_page.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace privilege_fixture {

class PrivilegeStore : public CConfigPelquinINI {
public:
    using CConfigPelquinINI::CheckTarvenorIni;
};

class PrivilegeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(m_dir.File("prog"));
        fs::create_directories(m_dir.File("user"));
        const std::wstring user = platform::Utf8ToWide(m_dir.File("user"));
        const std::wstring program = platform::Utf8ToWide(m_dir.File("prog") + "/");
        // The paths must be known before Init; only the program path carries a trailing slash.
        m_store.CheckTarvenorIni(user.c_str(), program.c_str());
        m_store.Init();
    }

    // Edition and sub-edition masks, setting 128, then the shield set built.
    void Editions(int mask, int subMask = 0, const std::wstring& localShield = L"")
    {
        m_versions.SetVersionValue(mask);
        m_versions.SetSubVersionValue(subMask);
        m_store.UpdateIniStr(INI_ID_SHIELD_LOCAL_PRIVILEGE, localShield);
        // Comes last, since the shield set is built from the masks and the setting stored above.
        m_privileges.InitLocalShield();
    }

    static _tagUserPrivilege Record(int type, const std::string& list)
    {
        _tagUserPrivilege record{};
        record.nUserType = type;
        // Adds no terminator: a list as long as the field fills it to the last byte, which the
        // field-limit tests rely on.
        std::memcpy(record.szPrivilege, list.data(), std::min(list.size(), sizeof record.szPrivilege));
        return record;
    }

    void Login(int type, const std::string& list) { m_privileges.SetUserPrivilege(Record(type, list)); }

    std::vector<int> Privileges()
    {
        // Must start as null: an empty set leaves the pointer untouched, and the vector is then
        // built from an empty range.
        int* ids = nullptr;
        int count = -1;
        m_privileges.GetPrivilege(&ids, count);
        std::vector<int> out(ids, ids + (ids ? count : 0));
        LIBCOMMON_Release(ids);
        return out;
    }

    std::vector<int> Shields()
    {
        int* ids = nullptr;
        int count = -1;
        m_privileges.GetShieldPrivilege(&ids, count);
        std::vector<int> out(ids, ids + (ids ? count : 0));
        LIBCOMMON_Release(ids);
        return out;
    }

    TempFolder m_dir{"privilege-test"};
    ScopedEnv m_home{"HOME", m_dir.File("home").c_str()}; // the download fall-back folders go there
    PrivilegeStore m_store;
    CVersionsMgr m_versions{platform::Utf8ToWide(m_dir.File("prog/Versions.ini"))};
    // Declared last because it holds pointers to the two members above, so it is destroyed before
    // them.
    CUserPrivilegeManger m_privileges{&m_versions, &m_store};
};

} // namespace privilege_fixture
