#pragma once
// What the operator entered at login and what the server said about itself:
// server address (as entered and as used), port, company, user, password, the
// application-information record, the web base address and the server
// aliases.
//
// The password is held only while the login needs it: ClearLoginPwd wipes the
// stored characters (explicit zeroing), as do the next SetLoginInfo and the
// destructor. It is never written to a file or a log.
//
// Aliases: the customer edition's alias table (filled only with edition bit 3
// and sub-edition bit 0) and three test aliases. Their values are settings:
// [SERVER_ALIAS] AliasN/AddressN (N 0-3) and [TEST_ALIAS] AliasN/AddressN
// (N 0-2) of the alias file (<program folder>app.ini), each defaulting to the
// built-in value.
#include "base/fleet_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class wxItemContainer;
class CVersionsMgr;

class DESKBASE_API CMgrAppInfo {
public:
    CMgrAppInfo();
    ~CMgrAppInfo();
    CMgrAppInfo(const CMgrAppInfo& other);
    CMgrAppInfo& operator=(const CMgrAppInfo& other);

    // Stores the six values; a null pointer counts as empty.
    void SetLoginInfo(const wchar_t* szIP, uint16_t nPort, const wchar_t* szCompany,
                      const wchar_t* szUser, const wchar_t* szPwd, const wchar_t* szFalseIP);
    // The connection address when bTrue is non-zero, else the entered one.
    std::wstring GetDirSvrIP(int bTrue) const;
    uint16_t GetDirSvrPort() const;
    std::wstring GetLoginCmp() const;
    std::wstring GetLoginUsr() const;
    // A copy of the password while it is held; empty once wiped. The caller
    // keeps the copy no longer than it needs it.
    std::wstring GetLoginPwd() const;
    // Wipes the stored password: the login no longer needs it.
    void ClearLoginPwd();

    void SetAppInfo(const _tagGPSAppInfo& info);
    _tagGPSAppInfo GetAppInfo() const;
    int GetWebPort() const;
    // "http://<host>:<port>/": the record's web address, or the connection
    // address when the record names none.
    std::wstring GetWebUrl() const;
    // The same into a buffer of nSize characters (cut to fit, always terminated).
    void GetWebUrl(wchar_t* pBuf, int nSize = 260) const;
    // Does nothing.
    void GetUpgradeUrl(wchar_t* pBuf) const;

    // Whether the first entered address this process saw was a test alias
    // (decided once, case-insensitively).
    int IsTestIP();
    std::wstring FalseIP2TrueIP(const wchar_t* szIP);
    std::wstring TrueIP2False(const wchar_t* szIP);
    // Adds every alias in ascending order as the server choices.
    void FillCombobox(wxItemContainer* pCombo);
    // The aliases FillCombobox shows.
    std::vector<std::wstring> GetAliases();

    // Where the alias settings are read (default <program folder>app.ini).
    void SetAliasFile(const std::wstring& path);
    // The edition bits InitIPMapping asks; null: the library's own.
    void UseVersionsMgr(const CVersionsMgr* pVersions);

    // The raw password storage (for checks that it was wiped).
    const wchar_t* PwdStorage() const { return m_pwd.data(); }
    size_t PwdStorageSize() const { return m_pwd.size(); }

protected:
    void InitIPMapping();

private:
    struct TestAlias {
        std::wstring alias;
        std::wstring address;
    };
    std::vector<TestAlias> ReadTestAliases() const;
    void StorePwd(const wchar_t* szPwd);
    void WipePwd();

    std::wstring m_strIP;       // connection address
    std::wstring m_strFalseIP;  // as entered
    uint16_t m_nPort = 0;
    std::wstring m_strCompany;
    std::wstring m_strUser;
    // Password characters and a terminator; wiped before release or reuse.
    std::vector<wchar_t> m_pwd;
    size_t m_nPwdLen = 0;
    _tagGPSAppInfo m_appInfo{};
    std::map<std::wstring, std::wstring> m_mapIP; // alias -> address

    std::wstring m_strAliasFile;
    const CVersionsMgr* m_pVersions = nullptr;
    std::atomic<int> m_nTestIP{-1}; // -1 until decided
};

DESKBASE_STATIC_OBJECT(CMgrAppInfo);
