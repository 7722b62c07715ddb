/*
 * Works out the client's folders and prepares the per-user ones in two phases. The constructor
 * fills the program, application-data and temporary paths and lets the per-user path start as the
 * application-data path. Init(0) prepares that folder, and Init with a non-zero type moves the
 * per-user path to the operator's own folder and derives the sub-folders from it. The path members
 * are the state both phases share, and the second phase reads the login user and server, so these
 * must be set before it runs. The helpers at the top turn free text into a single path component.
 */
#include "libdeskbase/settings/mgr_config.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "platform/code_page.h"
#include "platform/user_copy.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const wchar_t* const kProductFolder = L"/orvex";
// Longest folder name the system takes, in bytes.
constexpr size_t kNameMax = 255;
// A longer name is cut to this many bytes and given a hash of the whole name.
constexpr size_t kNameCut = 200;

std::string Sys(const std::wstring& path) { return platform::WideToUtf8(path); }

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Surrogates and values above 0x10FFFF fail. The cast to unsigned makes a negative wchar_t a huge
// number, so it fails too.
bool IsValidScalar(wchar_t c)
{
    const auto u = static_cast<uint32_t>(c);
    return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
}

// Writes the lowest digits*4 bits, highest digit first: value 0x2F with 2 digits gives "2F".
// Higher bits are dropped, so the caller picks a width that fits.
void AppendHex(std::wstring& out, uint32_t value, int digits)
{
    static const wchar_t hex[] = L"0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        out += hex[(value >> (4 * i)) & 0xF];
}

// One part of a folder name: '%', separators and control characters become
// %XX (the character's code), a character that is no Unicode scalar becomes
// %X followed by eight hex digits; '_' too when escapeUnderscore is set.
std::wstring EscapePart(const std::wstring& text, bool escapeUnderscore)
{
    std::wstring out;
    for (const wchar_t c : text) {
        // Must come before the control test: where wchar_t is signed, a value with the top bit set
        // is below 0x20 and would be written with its low byte only. The 'X' is no hex digit, so
        // this form cannot be mistaken for a two-digit escape.
        if (!IsValidScalar(c)) {
            out += L"%X";
            // '%' itself is escaped below, so different texts stay different: "a/b" becomes
            // "a%2Fb", while a typed "a%2Fb" becomes "a%252Fb".
            AppendHex(out, static_cast<uint32_t>(c), 8);
        } else if (IsControl(c) || c == L'/' || c == L'\\' || c == L'%' ||
                   (escapeUnderscore && c == L'_')) {
            out += L'%';
            AppendHex(out, static_cast<uint32_t>(c), 2);
        } else {
            out += c;
        }
    }
    return out;
}

// 64-bit FNV-1a: xor the byte in, then multiply, wrapping modulo 2^64. Folder names on disk depend
// on the result, so a change here would give operators with long names a new folder.
uint64_t Fnv1a64(const std::string& bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// A safe component never starts with '.', so it is never "." or ".." nor hidden.
std::wstring FinishName(std::wstring name)
{
    if (name.empty())
        return L"%00";
    if (name.front() == L'.')
        name.replace(0, 1, L"%2E");
    // The limit counts bytes, not characters, so the length is measured on the UTF-8 form.
    std::string bytes = platform::WideToUtf8(name);
    if (bytes.size() <= kNameMax)
        return name;
    // Hash before the cut below, so that two long names sharing their first 200 bytes still
    // differ.
    const uint64_t hash = Fnv1a64(bytes);
    size_t cut = kNameCut;
    // Steps back to the first byte of a sequence. If a three-byte character fills bytes 199 to
    // 201, cut goes from 200 to 199 and the whole character is dropped. The result is at most 200
    // + 1 + 16 = 217 bytes, within kNameMax.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    bytes.resize(cut);
    std::wstring result = platform::Utf8ToWide(bytes) + L"~";
    AppendHex(result, static_cast<uint32_t>(hash >> 32), 8);
    AppendHex(result, static_cast<uint32_t>(hash), 8);
    return result;
}

// HOME counts only when it is an absolute path; otherwise the password database entry of the real
// user id is used. Trailing slashes go, so "/home/a//" gives "/home/a", but a lone "/" stays.
std::wstring HomeDir()
{
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env == '/') {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return platform::Utf8ToWide(home);
}

} // namespace

std::wstring MakeUserFolderName(const std::wstring& user, const std::wstring& server)
{
    // '_' is escaped in the server part only: the last literal '_' separates
    // the two, and user names keep their underscores readable.
    return FinishName(EscapePart(user, false) + L"_" + EscapePart(server, true));
}

// The name is escaped into one component, so a '/' in it cannot add a folder level; underscores
// stay as they are.
std::wstring DownloadFallbackFolder(const std::wstring& folderName)
{
    return HomeDir() + L"/GPS_DOWNLOAD/" + FinishName(EscapePart(folderName, false)) + L"/";
}

CMgrConfig::CMgrConfig()
{
    InitAppPath();
    InitAppDataPath();
    InitTempPath();
    // Needs InitAppDataPath to have run. It lets Init(0) work on a valid per-user path before
    // anyone has logged in.
    m_strUserAppDataPath = m_strAppDataPath;
}

CMgrConfig::~CMgrConfig() = default;

CMgrConfig::CMgrConfig(const CMgrConfig& other) = default;

CMgrConfig& CMgrConfig::operator=(const CMgrConfig& other) = default;

void CMgrConfig::InitAppPath() { m_strAppPath = GetModuleDirW(); }

void CMgrConfig::InitAppDataPath()
{
    std::wstring dir;
    GetAppDataDirW(dir);
    m_strAppDataPath = dir + kProductFolder;
}

void CMgrConfig::InitTempPath()
{
    // A path already set is kept, so calling this again does not move the temporary folder.
    if (!m_strTempPath.empty())
        return;
    std::string tmp = "/tmp/";
    if (const char* env = std::getenv("TMPDIR"); env && *env == '/') {
        tmp = env;
        // GetTempFileNameW appends the prefix directly, so without this slash "/var/tmp" and "abc"
        // would join to "/var/tmpabc".
        if (tmp.back() != '/')
            tmp += '/';
    }
    m_strTempPath = platform::Utf8ToWide(tmp);
}

// Call it before Init, which reads the program folder and builds the alarm sound path from it; a
// later call does not change that path. An empty path stays empty, and Init(0) then skips app.ini.
void CMgrConfig::SetAppPath(const std::wstring& path)
{
    m_strAppPath = path;
    if (!m_strAppPath.empty() && m_strAppPath.back() != L'/')
        m_strAppPath += L'/';
}

int CMgrConfig::CheckOvxConfigPath(std::wstring strPath)
{
    if (strPath.empty())
        return 0;
    const std::filesystem::path path(Sys(strPath));
    std::error_code ec;
    // The result is ignored because create_directories also returns false for a folder that was
    // already there; the is_directory test below decides, and it gives false on an error.
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec) ? 1 : 0;
}

std::wstring CMgrConfig::GetTempFileNameW(const wchar_t* szPrefix) const
{
    std::wstring prefix = szPrefix ? szPrefix : L"";
    // A '/' in the prefix would point into another folder, so it becomes '_', as control
    // characters do.
    for (auto& c : prefix)
        if (c == L'/' || IsControl(c))
            c = L'_';
    std::string pattern = Sys(m_strTempPath + prefix) + "XXXXXX";
    // mkostemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    // Only the name is handed out. The empty file stays on disk, and removing it is up to the
    // caller.
    close(fd);
    return platform::Utf8ToWide(buf.data());
}

void CMgrConfig::Init(int nType)
{
    Collaborators with;
    with.pLang = CStaticObject<CLangMgr>::GetInstance();
    with.pAppInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    with.pConfig = CStaticObject<CConfigPelquinINI>::GetInstance();
    with.pLanguage = CLanguage::GetInstance();
    with.pLogo = CStaticObject<CMgrLogo>::GetInstance();
    with.pSystemName = CStaticObject<CConfigSystemName>::GetInstance();
    Init(nType, with);
}

void CMgrConfig::Init(int nType, const Collaborators& with)
{
    // The folder is made first, since the steps after it work with files in it. Each collaborator
    // may be null, and its step is then skipped.
    if (nType == 0) {
        // Start-up: at this point the per-user folder is the application-data folder.
        CheckOvxConfigPath(m_strUserAppDataPath);
        if (with.pConfig)
            with.pConfig->CheckTarvenorIni(m_strUserAppDataPath.c_str(), m_strAppPath.c_str());
        // The server and test aliases are settings of app.ini: the user's copy
        // when there is one, else the program's.
        if (with.pAppInfo && !m_strAppPath.empty()) {
            const std::string program = platform::WideToUtf8(m_strAppPath + L"app.ini");
            const std::string user =
                m_strUserAppDataPath.empty() ? std::string() : platform::WideToUtf8(m_strUserAppDataPath + L"/app.ini");
            with.pAppInfo->SetAliasFile(platform::Utf8ToWide(platform::UserCopyReadPath(program, user)));
        }
        if (with.pLang) {
            // The language ini is checked before ReadLanguage asks which language file to use.
            with.pLang->CheckLanguageIni(m_strUserAppDataPath, m_strAppPath);
            std::wstring langFile;
            with.pLang->ReadLanguage(langFile);
            if (with.pLanguage)
                with.pLanguage->SetLanguageFile(langFile);
        }
        return;
    }

    // After login: the operator's own folder on this server.
    std::wstring user;
    std::wstring server;
    if (with.pAppInfo) {
        user = with.pAppInfo->GetLoginUsr();
        server = with.pAppInfo->GetDirSvrIP(0);
    }
    // Built from the application-data path, not from the previous per-user path, so a second login
    // does not nest folders. User "admin" on server "gate_1" gives "admin_gate%5F1"; without
    // application information both parts are empty and the folder is "_".
    m_strUserAppDataPath = m_strAppDataPath + L"/" + MakeUserFolderName(user, server);
    CheckOvxConfigPath(m_strUserAppDataPath);
    if (with.pLogo)
        with.pLogo->Init(m_strUserAppDataPath);
    // Comes after the folder is made, because this call may copy logo.ini into it.
    if (with.pSystemName)
        with.pSystemName->CheckTarvenorIni(m_strUserAppDataPath, m_strAppPath);
    if (with.pConfig)
        with.pConfig->CheckTarvenorUserIni(m_strUserAppDataPath.c_str());

    // The results of the folder checks from here on are not looked at: a getter returns its path
    // even when the folder could not be made.
    m_strVideoPollGroupPath = m_strUserAppDataPath + L"/VideoPollGroup/";
    CheckOvxConfigPath(m_strVideoPollGroupPath);
    m_strPreviewPath = m_strUserAppDataPath + L"/Preview/";
    CheckOvxConfigPath(m_strPreviewPath);
    m_strDevUserInfoPath = m_strUserAppDataPath + L"/DevUserInfo/";
    CheckOvxConfigPath(m_strDevUserInfoPath);
    m_strAlarmActionPath = m_strUserAppDataPath + L"/AlarmAction/";
    CheckOvxConfigPath(m_strAlarmActionPath);
    // This is the per-user folder itself, so unlike its neighbours it has no final '/'; whoever
    // appends a file name must add one.
    m_strMarkerPicturePath = m_strUserAppDataPath;
    CheckOvxConfigPath(m_strMarkerPicturePath);
    // Shipped sounds, read only: the folder is not made here.
    m_strAlarmWavPath = m_strAppPath + L"AlarmWav/";
    m_strTreeInfoPath = m_strUserAppDataPath + L"/TreeInfo/";
    CheckOvxConfigPath(m_strTreeInfoPath);
    if (with.pConfig)
        with.pConfig->SetTreeAttentionCfg(m_strTreeInfoPath);
}
