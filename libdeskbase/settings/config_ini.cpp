#include "libdeskbase/settings/config_ini.h"

#include <climits>
#include <cstdint>
#include <cwctype>

#include "base/module_path.h"
#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini_profile.h"
#include "platform/user_copy.h"

namespace {

using PathMember = std::wstring CConfigPelquinINI::*;

// Read buffers, in characters including the terminator: a value comes back
// cut to one less than the last buffer.
constexpr int kIntBuffer = 259;
constexpr int kTextBufferLimit = 256;       // 32, 64, 128, 256
constexpr int kLongTextBufferLimit = 51200; // 100, 200, ... 51200

// A cached item that is loaded answers from memory.
bool AnswersFromMemory(int32_t flags)
{
    return (flags & INI_FLAG_CACHE) && (flags & INI_FLAG_LOADED);
}

int TextBufferLimit(int32_t flags)
{
    return (flags & INI_FLAG_LONGTEXT) ? kLongTextBufferLimit : kTextBufferLimit;
}

// Leading blanks, one sign, then decimal digits up to the first other
// character; no digits gives 0. Values beyond 32 bits stop at the limit.
int ParseLeadingInt(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// The pattern with its first "%d" replaced by the number.
std::wstring FormatIndex(const std::wstring& pattern, int index)
{
    std::wstring text = pattern;
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(index));
    return text;
}

// Copies source to target through a temporary file and a rename, so that a
// crash never leaves half a config.ini (which would then never be restored).
bool CopyFileAtomically(const std::wstring& source, const std::wstring& target)
{
    std::string bytes;
    if (platform::ini::ReadWholeFile(platform::WideToUtf8(source), bytes) != platform::ini::ReadStatus::Ok)
        return false;
    return platform::ini::WriteFileAtomically(platform::WideToUtf8(target), bytes);
}

// The value stored under section/key of the file, or none when the file,
// the section or the key is missing (an empty value is stored).
std::optional<std::wstring> StoredValue(const std::wstring& section, const std::wstring& key, const std::string& path)
{
    const std::wstring a = platform::ProfileGetString(section, key, L"\x01", path);
    const std::wstring b = platform::ProfileGetString(section, key, L"\x02", path);
    if (a != b)
        return std::nullopt;
    return a;
}

} // namespace

std::wstring CConfigPelquinINI::*CConfigPelquinINI::PathOf(int file)
{
    switch (file) {
    case INI_FILE_APP: return &CConfigPelquinINI::m_strAppIni;
    case INI_FILE_CONFIG: return &CConfigPelquinINI::m_strConfigIni;
    case INI_FILE_VER: return &CConfigPelquinINI::m_strVerIni;
    case INI_FILE_UISTYLE: return &CConfigPelquinINI::m_strUIStyleIni;
    case INI_FILE_MAPTYPE: return &CConfigPelquinINI::m_strMapTypeIni;
    case INI_FILE_MAPMARKER: return &CConfigPelquinINI::m_strMapMarkerIni;
    case INI_FILE_TREEINFO: return &CConfigPelquinINI::m_strTreeInfoIni;
    case INI_FILE_PLATFORM: return &CConfigPelquinINI::m_strPlatformIni;
    case INI_FILE_ALARMDEALTEXT: return &CConfigPelquinINI::m_strAlarmDealTextIni;
    case INI_FILE_MAP: return &CConfigPelquinINI::m_strMapIni;
    default: return nullptr;
    }
}

CConfigPelquinINI::CConfigPelquinINI() = default;

CConfigPelquinINI::~CConfigPelquinINI() = default;

CConfigPelquinINI::CConfigPelquinINI(const CConfigPelquinINI& other)
{
    *this = other;
}

CConfigPelquinINI& CConfigPelquinINI::operator=(const CConfigPelquinINI& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock lock(m_lock, other.m_lock);
    m_strAppIni = other.m_strAppIni;
    m_strConfigIni = other.m_strConfigIni;
    m_strVerIni = other.m_strVerIni;
    m_strUIStyleIni = other.m_strUIStyleIni;
    m_strMapTypeIni = other.m_strMapTypeIni;
    m_strMapMarkerIni = other.m_strMapMarkerIni;
    m_strTreeInfoIni = other.m_strTreeInfoIni;
    m_strPlatformIni = other.m_strPlatformIni;
    m_strAlarmDealTextIni = other.m_strAlarmDealTextIni;
    m_strMapIni = other.m_strMapIni;
    // Items refer to their file as a member of the store, so the copies
    // follow this store's paths.
    m_mapIniItem = other.m_mapIniItem;
    m_mapIniItemEx = other.m_mapIniItemEx;
    return *this;
}

// ---- registration ----

void CConfigPelquinINI::Init()
{
    std::lock_guard lock(m_lock);
    m_mapIniItem.clear();
    m_mapIniItemEx.clear();
    InitConfig();
    InitMapInfo();
    InitOtherInfo();
    InitEx();
    SettleSavePath(INI_ID_DOWNPATH, L"DOWNLOAD_FILE");
    SettleSavePath(INI_ID_IMGPATH, L"CAPTURE_IMAGE");
}

void CConfigPelquinINI::InitConfig() { RegisterGroup(INI_INIT_CONFIG); }
void CConfigPelquinINI::InitMapInfo() { RegisterGroup(INI_INIT_MAP_INFO); }
void CConfigPelquinINI::InitOtherInfo() { RegisterGroup(INI_INIT_OTHER_INFO); }
void CConfigPelquinINI::InitEx() { RegisterGroup(INI_INIT_EX); }

void CConfigPelquinINI::RegisterGroup(int group)
{
    for (const SettingRow& row : SettingRows())
        if (row.eInit == group)
            RegisterRow(row.nId);
}

void CConfigPelquinINI::RegisterRow(int id)
{
    const SettingRow* row = FindSettingRow(id);
    if (!row)
        return;
    std::lock_guard lock(m_lock);
    _tagIniItem item;
    item.nFlags = row->nFlags;
    item.strSection = row->szSection;
    item.strKey = row->szKey;
    item.nDefault = row->nDefault;
    item.nMin = row->nMin;
    item.nMax = row->nMax;
    const PathMember file = PathOf(row->eFile);
    if ((row->nFlags & INI_FLAGS_PATH_ITEM) == INI_FLAGS_PATH_ITEM && item.strSection.empty()) {
        // A path item: no file of its own, its value is the file's full path now.
        item.strValue = file ? this->*file : std::wstring();
        item.pFile = nullptr;
    } else {
        item.strValue = row->szDefault;
        item.pFile = file;
    }
    if (row->bLanguageKey)
        item.strKey = FormatIndex(item.strKey, CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType());
    // The first item registered under an id stays.
    if (row->bIndexed)
        m_mapIniItemEx.emplace(id, std::move(item));
    else
        m_mapIniItem.emplace(id, std::move(item));
}

// ---- file placement ----

void CConfigPelquinINI::CheckTarvenorIni(const wchar_t* userDir, const wchar_t* programDir)
{
    std::lock_guard lock(m_lock);
    const std::wstring user = userDir ? userDir : L"";
    const std::wstring program = programDir ? programDir : L"";
    // An empty folder would put the files at the file-system root or in the
    // working folder: such a file stays unplaced (reads give defaults).
    // Program-folder files are read-only defaults: each has a copy of the
    // same name in userDir, made at the first write and read in its place.
    m_userCopies.clear();
    const auto inProgram = [&](const wchar_t* name) {
        if (program.empty())
            return std::wstring();
        if (!user.empty())
            m_userCopies[program + name] = user + L"/" + name;
        return program + name;
    };
    m_strAppIni = inProgram(L"app.ini");
    m_strConfigIni = user.empty() ? std::wstring() : user + L"/config.ini";
    m_strVerIni = inProgram(L"ver.ini");
    m_strUIStyleIni = inProgram(L"UIStyle.ini");
    m_strMapTypeIni = inProgram(L"MapType.ini");
    m_strMapMarkerIni = inProgram(L"MapMarker.ini");
    m_strPlatformIni = inProgram(L"Platform.ini");
    m_strMapIni = inProgram(L"Map/map.ini");

    // A fresh installation starts from the shipped copy; an existing config.ini is kept.
    if (m_strConfigIni.empty() || program.empty())
        return;
    const std::wstring backup = program + L"config.ini.bak";
    if (!PathExistsW(m_strConfigIni) && PathExistsW(backup))
        CopyFileAtomically(backup, m_strConfigIni);
}

void CConfigPelquinINI::CheckTarvenorUserIni(const wchar_t* userDir)
{
    std::lock_guard lock(m_lock);
    const std::wstring user = userDir ? userDir : L"";
    m_strAlarmDealTextIni = user.empty() ? std::wstring() : user + L"/AlarmDealText.ini";
    RegisterRow(INI_ID_PATH_ALARM_DEAL_TEXT);
}

void CConfigPelquinINI::SetTreeAttentionCfg(const std::wstring& folder)
{
    std::lock_guard lock(m_lock);
    m_strTreeInfoIni = folder.empty() ? std::wstring() : folder + L"TreeInfo.ini";
    RegisterRow(INI_ID_PATH_TREE_INFO);
}

int CConfigPelquinINI::GetSavePath(std::wstring& path, const std::wstring& folderName)
{
    MakeDirPath(path);
    if (PathExistsW(path))
        return 0;
    path = DownloadFallbackFolder(folderName);
    MakeDirPath(path);
    return 1;
}

void CConfigPelquinINI::SettleSavePath(int id, const wchar_t* folderName)
{
    std::wstring path = ReadIniStr(id);
    if (GetSavePath(path, folderName))
        WriteIniStr(id, path);
}

// ---- the user's copies of program-folder files ----

std::string CConfigPelquinINI::UserCopyOf(const std::wstring& file) const
{
    const auto it = m_userCopies.find(file);
    return it == m_userCopies.end() ? std::string() : platform::WideToUtf8(it->second);
}

std::optional<std::wstring> CConfigPelquinINI::LookUp(const std::wstring& file, const std::wstring& section,
                                                      const std::wstring& key) const
{
    // The user's copy, once made, is read in the program file's place.
    return StoredValue(section, key, platform::UserCopyReadPath(platform::WideToUtf8(file), UserCopyOf(file)));
}

bool CConfigPelquinINI::WriteValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                   const std::wstring& value, bool remove)
{
    // Never into the program folder: the user's copy, made from the
    // program's file at the first write.
    const std::string target = platform::UserCopyWritePath(platform::WideToUtf8(file), UserCopyOf(file));
    if (target.empty())
        return false;
    return platform::ProfileWriteString(section.c_str(), key.c_str(), remove ? nullptr : value.c_str(), target);
}

// ---- reads ----

std::wstring CConfigPelquinINI::ReadProfile(const _tagIniItem& item, const std::wstring& section,
                                            const std::wstring& key, int bufferLimit) const
{
    const std::wstring* file = item.pFile ? &(this->*item.pFile) : nullptr;
    std::wstring text = item.strValue;
    if (file && !file->empty())
        text = LookUp(*file, section, key).value_or(item.strValue);
    // What the growing buffer holds at most.
    if (text.size() > static_cast<size_t>(bufferLimit - 1))
        text.resize(bufferLimit - 1);
    return text;
}

_tagIniItem* CConfigPelquinINI::FindPlain(int id)
{
    auto it = m_mapIniItem.find(id);
    return it == m_mapIniItem.end() ? nullptr : &it->second;
}

_tagIniItem* CConfigPelquinINI::FindIndexed(int id)
{
    auto it = m_mapIniItemEx.find(id);
    return it == m_mapIniItemEx.end() ? nullptr : &it->second;
}

int CConfigPelquinINI::ReadIniInt(int id)
{
    std::lock_guard lock(m_lock);
    _tagIniItem* item = FindPlain(id);
    if (!item || !(item->nFlags & INI_FLAG_INT))
        return 0;
    if (!AnswersFromMemory(item->nFlags)) {
        item->strValue = ReadProfile(*item, item->strSection, item->strKey, kIntBuffer);
        item->nFlags |= INI_FLAG_LOADED;
    }
    const int value = ParseLeadingInt(item->strValue);
    if ((item->nFlags & INI_FLAG_RANGE) && (value < item->nMin || value > item->nMax))
        return item->nDefault;
    return value;
}

std::wstring CConfigPelquinINI::ReadIniStr(int id)
{
    std::lock_guard lock(m_lock);
    _tagIniItem* item = FindPlain(id);
    if (!item)
        return std::wstring();
    if (!AnswersFromMemory(item->nFlags)) {
        item->strValue = ReadProfile(*item, item->strSection, item->strKey, TextBufferLimit(item->nFlags));
        if (item->nFlags & INI_FLAG_MKDIR)
            MakeDirPath(item->strValue);
        item->nFlags |= INI_FLAG_LOADED;
    }
    return item->strValue;
}

std::wstring CConfigPelquinINI::ReadIniStrEx(int id, int index)
{
    std::lock_guard lock(m_lock);
    const _tagIniItem* item = FindIndexed(id);
    if (!item)
        return ReadIniStr(id);
    const bool inSection = item->nFlags & INI_FLAG_SECTION_INDEX;
    const std::wstring section = inSection ? FormatIndex(item->strSection, index) : item->strSection;
    const std::wstring key = inSection ? item->strKey : FormatIndex(item->strKey, index);
    std::wstring text = ReadProfile(*item, section, key, TextBufferLimit(item->nFlags));
    if (item->nFlags & INI_FLAG_MKDIR)
        MakeDirPath(text);
    return text;
}

// ---- writes ----

int CConfigPelquinINI::WriteIniInt(int id, int value)
{
    return WriteIniStr(id, std::to_wstring(value));
}

int CConfigPelquinINI::WriteIniStr(int id, const std::wstring& value)
{
    std::lock_guard lock(m_lock);
    _tagIniItem* item = FindPlain(id);
    if (!item || (item->nFlags & INI_FLAG_READONLY) || !item->pFile)
        return 0;
    const std::wstring& file = this->*item->pFile;
    if (file.empty())
        return 0;
    // A value equal to the integer default is not kept in the file.
    const bool isDefault = value == std::to_wstring(item->nDefault);
    const bool ok = WriteValue(file, item->strSection, item->strKey, value, isDefault);
    if (!ok)
        return 0;
    item->strValue = value;
    return 1;
}

int CConfigPelquinINI::UpdateIniInt(int id, int value)
{
    return UpdateIniStr(id, std::to_wstring(value));
}

int CConfigPelquinINI::UpdateIniStr(int id, const std::wstring& value)
{
    std::lock_guard lock(m_lock);
    _tagIniItem* item = FindPlain(id);
    if (!item || (item->nFlags & INI_FLAG_READONLY))
        return 0;
    item->strValue = value;
    return 1;
}

int CConfigPelquinINI::WriteIniStrEx(int id, int index, const std::wstring& value)
{
    std::lock_guard lock(m_lock);
    const _tagIniItem* item = FindIndexed(id);
    if (!item)
        return WriteIniStr(id, value);
    if ((item->nFlags & INI_FLAG_READONLY) || !item->pFile)
        return 0;
    const std::wstring& file = this->*item->pFile;
    if (file.empty())
        return 0;
    const bool inSection = item->nFlags & INI_FLAG_SECTION_INDEX;
    const std::wstring section = inSection ? FormatIndex(item->strSection, index) : item->strSection;
    const std::wstring key = inSection ? item->strKey : FormatIndex(item->strKey, index);
    return WriteValue(file, section, key, value, value.empty()) ? 1 : 0;
}

void CConfigPelquinINI::SaveINIToFile(const wchar_t* file)
{
    std::lock_guard lock(m_lock);
    std::string target;
    if (file && *file) {
        // A program-folder file is saved into the user's copy of it.
        target = platform::UserCopyWritePath(platform::WideToUtf8(file), UserCopyOf(file));
        if (target.empty())
            return;
    }
    for (auto& [id, item] : m_mapIniItem) {
        if ((item.nFlags & INI_FLAG_READONLY) || !item.pFile)
            continue;
        const std::wstring& own = this->*item.pFile;
        std::wstring value = item.strValue;
        if (!(item.nFlags & INI_FLAG_LOADED) && !own.empty()) {
            // Never loaded in this run: the file holds the value, not strValue.
            // Keep a stored key as it is (and carry it whole into another file);
            // only a missing key takes strValue, the default or the updated text.
            if (const auto stored = LookUp(own, item.strSection, item.strKey)) {
                if (target.empty())
                    continue;
                value = *stored;
            }
        }
        const bool remove = value == std::to_wstring(item.nDefault) || (item.nDefault == 0 && value.empty());
        if (!target.empty())
            platform::ProfileWriteString(item.strSection.c_str(), item.strKey.c_str(),
                                         remove ? nullptr : value.c_str(), target);
        else if (!own.empty())
            WriteValue(own, item.strSection, item.strKey, value, remove);
    }
}
