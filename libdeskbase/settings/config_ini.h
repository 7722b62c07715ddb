#pragma once
// The numbered settings store: every persisted client setting that the
// program addresses by a setting id (libdeskbase/settings/setting_table.h).
// Each id names one item: a file, a section, a key, a default text, an
// integer default and flags that say how the value is read, cached, bounded
// and written. The items live in profile (ini) files read and written through
// platform/ini_profile.h; values equal to the integer default are not kept in
// the files.
//
// The program folder is read only: an item of a program-folder file (app.ini,
// ver.ini, ...) is read from the user's copy of that file (same name in the
// application-data folder) when the key is there, else from the program
// folder's file; writes go to the user's copy.
//
// Calling order: CMgrConfig::Init(0) places the files (CheckTarvenorIni),
// then Init registers the items; after login CMgrConfig::Init(1) places the
// per-user files (CheckTarvenorUserIni, SetTreeAttentionCfg).
//
// One re-entrant lock guards look-up, load and change of the items, so the
// store may be used from several threads.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

class CConfigPelquinINI;
class CMgrConfig;

// Item flags (_tagIniItem::nFlags).
constexpr int32_t INI_FLAG_INT = 0x01;           // integer item: ReadIniInt answers
constexpr int32_t INI_FLAG_CACHE = 0x02;         // once loaded, plain reads answer from memory
constexpr int32_t INI_FLAG_LOADED = 0x04;        // value loaded (the only bit that changes)
constexpr int32_t INI_FLAG_RANGE = 0x08;         // ReadIniInt gives nDefault outside nMin..nMax
constexpr int32_t INI_FLAG_LONGTEXT = 0x10;      // read buffer 100 growing to 51200, else 32 to 256
constexpr int32_t INI_FLAG_READONLY = 0x20;      // writes and updates refused, not saved
constexpr int32_t INI_FLAG_MKDIR = 0x40;         // a text read creates the folder chain it names
constexpr int32_t INI_FLAG_SECTION_INDEX = 0x80; // indexed item: index goes into the section

// Flags of a path item: its value is the full path of one of the store's files.
constexpr int32_t INI_FLAGS_PATH_ITEM = INI_FLAG_CACHE | INI_FLAG_LOADED | INI_FLAG_READONLY;

// One setting item.
struct DESKBASE_API _tagIniItem {
    int32_t nFlags = 0;
    // Section name; for an indexed item with INI_FLAG_SECTION_INDEX a pattern with one %d.
    std::wstring strSection;
    // Key name; for an indexed item without INI_FLAG_SECTION_INDEX a pattern with one %d.
    std::wstring strKey;
    // The default text at registration; then the text of the last read, successful
    // write or update. Also the default handed to the profile read.
    std::wstring strValue;
    // Integer default: a written text equal to its decimal form deletes the key;
    // a ranged integer read outside nMin..nMax gives it.
    int32_t nDefault = 0;
    // The item's file: one of the store's path members, followed rather than copied,
    // so a later change of that path reaches the item. Null for path items.
    std::wstring CConfigPelquinINI::*pFile = nullptr;
    int32_t nMin = 0; // inclusive bounds of a ranged item
    int32_t nMax = 0;
};

class DESKBASE_API CConfigPelquinINI {
    friend class CMgrConfig;

public:
    CConfigPelquinINI();
    virtual ~CConfigPelquinINI();
    // Copy the ten paths and both item maps.
    CConfigPelquinINI(const CConfigPelquinINI& other);
    CConfigPelquinINI& operator=(const CConfigPelquinINI& other);

    // Empties both maps, registers every item of the setting table, then makes
    // sure the download (22) and capture (23) folders exist.
    void Init();

    // Integer value of a plain integer item; 0 for an absent id or a text item.
    int ReadIniInt(int id);
    // Text value of a plain item; empty for an absent id.
    std::wstring ReadIniStr(int id);
    // Write to the item's file; non-zero on success. 0 for an absent id or a
    // read-only item. A text equal to the decimal integer default deletes the key.
    int WriteIniInt(int id, int value);
    int WriteIniStr(int id, const std::wstring& value);
    // Change the value for this run only; 1, or 0 for an absent id or a read-only item.
    int UpdateIniInt(int id, int value);
    int UpdateIniStr(int id, const std::wstring& value);
    // Entry `index` of an indexed item; an id that is not indexed goes to the
    // plain operations. Indexed items are never cached; an empty text deletes.
    std::wstring ReadIniStrEx(int id, int index);
    int WriteIniStrEx(int id, int index, const std::wstring& value);
    // Writes every writable plain item, all into `file` when given (may be null;
    // a program-folder file means the user's copy of it), else each into its own file.
    void SaveINIToFile(const wchar_t* file);

protected:
    // Places app.ini, config.ini, ver.ini, UIStyle.ini, MapType.ini, MapMarker.ini,
    // Platform.ini and Map/map.ini: userDir has no trailing '/', programDir has one.
    // A missing config.ini is restored from programDir + "config.ini.bak".
    void CheckTarvenorIni(const wchar_t* userDir, const wchar_t* programDir);
    // AlarmDealText.ini in the per-user folder (no trailing '/'); registers path item 191.
    void CheckTarvenorUserIni(const wchar_t* userDir);
    // TreeInfo.ini in the folder (with trailing '/'); registers path item 134.
    void SetTreeAttentionCfg(const std::wstring& folder);
    // Makes sure the download folder `path` exists, else replaces it by the
    // GPS_DOWNLOAD fall-back for folderName. 1 when the path was replaced, else 0.
    int GetSavePath(std::wstring& path, const std::wstring& folderName);

    void InitConfig();
    void InitMapInfo();
    void InitOtherInfo();
    void InitEx();

    std::wstring m_strAppIni;
    std::wstring m_strConfigIni;
    std::wstring m_strVerIni;
    std::wstring m_strUIStyleIni;
    std::wstring m_strMapTypeIni;
    std::wstring m_strMapMarkerIni;
    std::wstring m_strTreeInfoIni;
    std::wstring m_strPlatformIni;
    std::wstring m_strAlarmDealTextIni;
    std::wstring m_strMapIni;
    // Program-folder file -> the user's copy that is read first and written.
    std::map<std::wstring, std::wstring> m_userCopies;
    std::map<int32_t, _tagIniItem> m_mapIniItem;   // plain items
    std::map<int32_t, _tagIniItem> m_mapIniItemEx; // indexed items

private:
    // The path member that holds a file of the setting table (EIniFile).
    static std::wstring CConfigPelquinINI::*PathOf(int file);
    void RegisterGroup(int group);
    void RegisterRow(int id);
    void SettleSavePath(int id, const wchar_t* folderName);
    std::wstring ReadProfile(const _tagIniItem& item, const std::wstring& section,
                             const std::wstring& key, int bufferLimit) const;
    // The user's copy of a program-folder file ("" for other files).
    std::string UserCopyOf(const std::wstring& file) const;
    // The stored value: from the user's copy once it exists, else from the file.
    std::optional<std::wstring> LookUp(const std::wstring& file, const std::wstring& section,
                                       const std::wstring& key) const;
    // Writes (or, with remove, deletes) the key: into the user's copy for a
    // program-folder file (made from it at the first write), else into the file.
    bool WriteValue(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value, bool remove);
    _tagIniItem* FindPlain(int id);
    _tagIniItem* FindIndexed(int id);

    mutable std::recursive_mutex m_lock;
};

DESKBASE_STATIC_OBJECT(CConfigPelquinINI);
