/*
 * Keeps the login data and the server's application record, builds the web base address from them,
 * and translates between server aliases and addresses. SetLoginInfo stores the server address and
 * the text entered for it; IsTestIP checks the latter. The alias lookups share a map that
 * InitIPMapping fills on demand from the alias file, while test aliases are read from that file at
 * each use. SetAliasFile and UseVersionsMgr therefore have to come before the first lookup to
 * shape the map. The password sits in a buffer of its own, wiped before it is replaced and on
 * destruction.
 */
#include "libdeskbase/settings/app_info.h"

#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string.h>

#include <wx/ctrlsub.h>

namespace {

struct BuiltInAlias {
    const wchar_t* alias;
    const wchar_t* address;
};

// Defaults of the alias settings.
constexpr BuiltInAlias kEditionAliases[] = {
    {L"Main", L"10.20.0.1"},
    {L"Backup", L"10.20.0.2"},
    {L"East", L"10.20.0.3"},
    {L"West", L"10.20.0.4"},
};
constexpr BuiltInAlias kTestAliases[] = {
    {L"dev", L"192.168.0.10"},
    {L"lab", L"192.168.0.11"},
    {L"qa", L"192.168.0.12"},
};
const wchar_t* const kEditionSection = L"SERVER_ALIAS";
const wchar_t* const kTestSection = L"TEST_ALIAS";

// The web base address is built in a buffer of 260 characters.
constexpr size_t kUrlChars = 260;

std::wstring Text(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

// explicit_bzero is not optimised away, as a plain memset on memory that is never read again may
// be.
void Wipe(void* data, size_t bytes)
{
    if (data && bytes)
        explicit_bzero(data, bytes);
}

std::wstring LowerEnteredText(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

} // namespace

CMgrAppInfo::CMgrAppInfo() : m_strAliasFile(GetModuleDirW() + L"app.ini") {}

CMgrAppInfo::~CMgrAppInfo() { WipePwd(); }

// The password is left out of the initialiser list and goes through StorePwd into a buffer of this
// object's own. The atomic test answer cannot be copied directly, so its value is loaded.
CMgrAppInfo::CMgrAppInfo(const CMgrAppInfo& other)
    : m_strIP(other.m_strIP), m_strFalseIP(other.m_strFalseIP), m_nPort(other.m_nPort),
      m_strCompany(other.m_strCompany), m_strUser(other.m_strUser), m_appInfo(other.m_appInfo),
      m_mapIP(other.m_mapIP), m_strAliasFile(other.m_strAliasFile), m_pVersions(other.m_pVersions),
      m_nTestIP(other.m_nTestIP.load())
{
    if (other.m_nPwdLen)
        StorePwd(other.m_pwd.data());
}

CMgrAppInfo& CMgrAppInfo::operator=(const CMgrAppInfo& other)
{
    if (this == &other)
        return *this;
    m_strIP = other.m_strIP;
    m_strFalseIP = other.m_strFalseIP;
    m_nPort = other.m_nPort;
    m_strCompany = other.m_strCompany;
    m_strUser = other.m_strUser;
    if (other.m_nPwdLen)
        StorePwd(other.m_pwd.data());
    else
        WipePwd();
    m_appInfo = other.m_appInfo;
    m_mapIP = other.m_mapIP;
    m_strAliasFile = other.m_strAliasFile;
    m_pVersions = other.m_pVersions;
    m_nTestIP = other.m_nTestIP.load();
    return *this;
}

void CMgrAppInfo::WipePwd()
{
    // The whole buffer is cleared, not just m_nPwdLen characters. It keeps its size, so StorePwd
    // can use it again.
    Wipe(m_pwd.data(), m_pwd.size() * sizeof(wchar_t));
    m_nPwdLen = 0;
}

// `szPwd` must not point into m_pwd, which is wiped before the new text is measured. The buffer
// only grows: after an 8-character password it has 9 places, and a 3-character one reuses them.
// Null stores an empty password.
void CMgrAppInfo::StorePwd(const wchar_t* szPwd)
{
    WipePwd();
    const size_t len = szPwd ? std::wcslen(szPwd) : 0;
    if (m_pwd.size() < len + 1) {
        // The old storage is already wiped; a fresh one replaces it, so no
        // copy of the characters is left behind by a reallocation.
        std::vector<wchar_t> fresh(len + 1, L'\0');
        m_pwd.swap(fresh);
    }
    if (len)
        std::wmemcpy(m_pwd.data(), szPwd, len);
    m_pwd[len] = L'\0';
    m_nPwdLen = len;
}

void CMgrAppInfo::SetLoginInfo(const wchar_t* szIP, uint16_t nPort, const wchar_t* szCompany,
                               const wchar_t* szUser, const wchar_t* szPwd, const wchar_t* szFalseIP)
{
    m_strIP = Text(szIP);
    m_nPort = nPort;
    m_strCompany = Text(szCompany);
    m_strUser = Text(szUser);
    StorePwd(szPwd);
    m_strFalseIP = Text(szFalseIP);
}

std::wstring CMgrAppInfo::GetDirSvrIP(int bTrue) const { return bTrue ? m_strIP : m_strFalseIP; }

uint16_t CMgrAppInfo::GetDirSvrPort() const { return m_nPort; }

std::wstring CMgrAppInfo::GetLoginCmp() const { return m_strCompany; }

std::wstring CMgrAppInfo::GetLoginUsr() const { return m_strUser; }

std::wstring CMgrAppInfo::GetLoginPwd() const
{
    return m_nPwdLen ? std::wstring(m_pwd.data(), m_nPwdLen) : std::wstring();
}

void CMgrAppInfo::ClearLoginPwd() { WipePwd(); }

void CMgrAppInfo::SetAppInfo(const _tagGPSAppInfo& info) { std::memcpy(&m_appInfo, &info, sizeof(m_appInfo)); }

_tagGPSAppInfo CMgrAppInfo::GetAppInfo() const { return m_appInfo; }

int CMgrAppInfo::GetWebPort() const { return m_appInfo.nWebPort; }

std::wstring CMgrAppInfo::GetWebUrl() const
{
    const char* addr = m_appInfo.szWebAddress;
    // The address may fill its field without a terminator, so the search stops at the field's
    // width.
    const void* end = std::memchr(addr, 0, sizeof(m_appInfo.szWebAddress));
    const size_t len = end ? static_cast<size_t>(static_cast<const char*>(end) - addr)
                           : sizeof(m_appInfo.szWebAddress);
    // With no web address in the record, the login server's address serves as host.
    const std::wstring host = len ? platform::AnsiToWide(std::string_view(addr, len)) : m_strIP;
    std::wstring url = L"http://" + host + L":" + std::to_wstring(m_appInfo.nWebPort) + L"/";
    // Leaves room for a terminator: at most 259 characters remain, and a longer address loses its
    // end, port included.
    if (url.size() > kUrlChars - 1)
        url.resize(kUrlChars - 1);
    return url;
}

// `nSize` counts characters, terminator included: with 10, at most 9 characters of the address are
// copied. A null buffer or a size below 1 writes nothing.
void CMgrAppInfo::GetWebUrl(wchar_t* pBuf, int nSize) const
{
    if (!pBuf || nSize <= 0)
        return;
    const std::wstring url = GetWebUrl();
    const size_t n = std::min(url.size(), static_cast<size_t>(nSize) - 1);
    std::wmemcpy(pBuf, url.data(), n);
    pBuf[n] = L'\0';
}

void CMgrAppInfo::GetUpgradeUrl(wchar_t* /*pBuf*/) const {}

void CMgrAppInfo::SetAliasFile(const std::wstring& path) { m_strAliasFile = path; }

void CMgrAppInfo::UseVersionsMgr(const CVersionsMgr* pVersions) { m_pVersions = pVersions; }

std::vector<CMgrAppInfo::TestAlias> CMgrAppInfo::ReadTestAliases() const
{
    std::vector<TestAlias> aliases;
    const std::string file = platform::WideToUtf8(m_strAliasFile);
    int n = 0;
    for (const auto& builtIn : kTestAliases) {
        // The number follows the entry's place in the built-in table, so "lab" is looked up as
        // Alias1 and Address1. An entry skipped for an empty alias does not shift the later ones.
        const std::wstring num = std::to_wstring(n++);
        TestAlias a{platform::ProfileGetString(kTestSection, L"Alias" + num, builtIn.alias, file),
                    platform::ProfileGetString(kTestSection, L"Address" + num, builtIn.address, file)};
        if (!a.alias.empty())
            aliases.push_back(std::move(a));
    }
    return aliases;
}

// Once the map has an entry, it is not read again. While the version check fails the map stays
// empty, so the check is repeated at the next call.
void CMgrAppInfo::InitIPMapping()
{
    if (!m_mapIP.empty())
        return;
    const CVersionsMgr* versions = m_pVersions ? m_pVersions : CStaticObject<CVersionsMgr>::GetInstance();
    if (!versions->IsVersions(3, 0))
        return;
    const std::string file = platform::WideToUtf8(m_strAliasFile);
    int n = 0;
    for (const auto& builtIn : kEditionAliases) {
        const std::wstring num = std::to_wstring(n++);
        std::wstring alias = platform::ProfileGetString(kEditionSection, L"Alias" + num, builtIn.alias, file);
        std::wstring address =
            platform::ProfileGetString(kEditionSection, L"Address" + num, builtIn.address, file);
        // emplace keeps the first entry when two numbers give the same alias.
        if (!alias.empty())
            m_mapIP.emplace(std::move(alias), std::move(address));
    }
}

// A negative m_nTestIP means undecided. The first answer is kept for later calls, so the login
// data must be set before this is asked.
int CMgrAppInfo::IsTestIP()
{
    int answer = m_nTestIP.load();
    if (answer < 0) {
        // Only the entered text is lowered: "LAB" matches an alias written "lab", but one written
        // with capitals finds no match.
        const std::wstring entered = LowerEnteredText(m_strFalseIP);
        answer = 0;
        for (const auto& a : ReadTestAliases())
            if (a.alias == entered)
                answer = 1;
        // The exchange succeeds only while the answer is still undecided. Otherwise `expected`
        // receives the value already stored, so all threads return the same one.
        int expected = -1;
        if (!m_nTestIP.compare_exchange_strong(expected, answer))
            answer = expected; // another thread decided first
    }
    return answer;
}

// The map is searched before the test aliases, so it wins if both hold the name. The comparison is
// exact, without lowering, and a text that matches no alias comes back unchanged.
std::wstring CMgrAppInfo::FalseIP2TrueIP(const wchar_t* szIP)
{
    InitIPMapping();
    const std::wstring text = Text(szIP);
    if (const auto it = m_mapIP.find(text); it != m_mapIP.end())
        return it->second;
    for (const auto& a : ReadTestAliases())
        if (a.alias == text)
            return a.address;
    return text;
}

// Only the map is searched, so an address known just as a test alias comes back unchanged. If
// several aliases share an address, the first in the map's order is returned.
std::wstring CMgrAppInfo::TrueIP2False(const wchar_t* szIP)
{
    InitIPMapping();
    const std::wstring text = Text(szIP);
    for (const auto& [alias, address] : m_mapIP)
        if (address == text)
            return alias;
    return text;
}

std::vector<std::wstring> CMgrAppInfo::GetAliases()
{
    InitIPMapping();
    std::vector<std::wstring> aliases;
    for (const auto& entry : m_mapIP)
        aliases.push_back(entry.first);
    return aliases;
}

void CMgrAppInfo::FillCombobox(wxItemContainer* pCombo)
{
    // The aliases are fetched before the null check, so a call without a control still fills the
    // map.
    const std::vector<std::wstring> aliases = GetAliases();
    if (!pCombo)
        return;
    pCombo->Clear();
    for (const auto& alias : aliases)
        pCombo->Append(wxString(alias));
}
