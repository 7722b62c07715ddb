#pragma once
// The client's folders: the program folder, the application-data folder
// ${XDG_CONFIG_HOME:-~/.config}/orvex, the operator's per-user folder
// <application data>/<user>_<server as entered> with its sub-folders, and the
// temporary folder. Init(0) at start-up places the ini and language files of
// the settings classes; Init(1) after login builds the per-user folders and
// places the per-user files.
//
// The per-user folder name is made safe for a path (MakeUserFolderName):
// '%', '/', '\', control characters and a leading '.' are written as %XX, and
// so is every '_' of the server part, so the last literal '_' separates user
// from server and distinct user/server pairs get distinct folders.
//
// Folders end in '/', except the application-data and per-user folders.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <string>

class CLangMgr;
class CMgrAppInfo;
class CConfigPelquinINI;
class CLanguage;
class CMgrLogo;
class CConfigSystemName;

// <user>_<server> as one safe folder name (see above); names longer than the
// system allows are cut and given a hash of the whole name.
DESKBASE_API std::wstring MakeUserFolderName(const std::wstring& user, const std::wstring& server);

// The download fall-back folder for a folder name ("DOWNLOAD_FILE"):
// <home>/GPS_DOWNLOAD/<name>/. Not created here.
DESKBASE_API std::wstring DownloadFallbackFolder(const std::wstring& folderName);

class DESKBASE_API CMgrConfig {
public:
    // The objects Init works with; Init(int) uses the library's own.
    struct Collaborators {
        CLangMgr* pLang = nullptr;
        CMgrAppInfo* pAppInfo = nullptr;
        CConfigPelquinINI* pConfig = nullptr; // may be null: no settings placement
        CLanguage* pLanguage = nullptr;       // may be null: no language file set
        CMgrLogo* pLogo = nullptr;            // may be null: no logo folder
        CConfigSystemName* pSystemName = nullptr; // may be null: no per-user logo.ini
    };

    CMgrConfig();
    virtual ~CMgrConfig();
    CMgrConfig(const CMgrConfig& other);
    CMgrConfig& operator=(const CMgrConfig& other);

    // 0 at start-up, non-zero after login.
    void Init(int nType);
    void Init(int nType, const Collaborators& with);

    std::wstring GetAppPath() const { return m_strAppPath; }
    std::wstring GetAppDataPath() const { return m_strAppDataPath; }
    std::wstring GetUserAppDataPath() const { return m_strUserAppDataPath; }
    std::wstring GetPreviewPath() const { return m_strPreviewPath; }
    std::wstring GetArmActionPath() const { return m_strAlarmActionPath; }
    // <program folder>AlarmWav/: the shipped alarm sounds, read only.
    std::wstring GetAlarmWavPath() const { return m_strAlarmWavPath; }
    std::wstring GetDevUserInfoPath() const { return m_strDevUserInfoPath; }
    std::wstring GetMarkerPicturFolder() const { return m_strMarkerPicturePath; }
    std::wstring GetTempPathW() const { return m_strTempPath; }
    std::wstring GetVideoPollGroupPath() const { return m_strVideoPollGroupPath; }
    std::wstring GetTreeInfoPath() const { return m_strTreeInfoPath; }

    // The user's copy of a file or folder of the program folder, by its path
    // relative to the program folder: the same path under the application-data
    // folder. The program folder is read only: what the program changes of
    // its files goes to the user's copy, and reads look there first.
    std::wstring GetUserCopyPath(const std::wstring& programRelative) const
    {
        return m_strAppDataPath + L"/" + programRelative;
    }

    // A new empty file <temp folder><prefix>XXXXXX, created; its full path,
    // or empty when it cannot be made.
    std::wstring GetTempFileNameW(const wchar_t* szPrefix) const;

    // Creates the folder with every missing parent. 1 when the folder exists
    // afterwards (whether it was there or was made), 0 otherwise.
    int CheckOvxConfigPath(std::wstring strPath);

    void InitTempPath();
    // Program folder for tests (ending in '/'); the running program's otherwise.
    void SetAppPath(const std::wstring& path);

private:
    void InitAppPath();
    void InitAppDataPath();

    std::wstring m_strAppPath;
    std::wstring m_strAppDataPath;
    std::wstring m_strUserAppDataPath;
    std::wstring m_strPreviewPath;
    std::wstring m_strAlarmActionPath;
    std::wstring m_strAlarmWavPath;
    std::wstring m_strDevUserInfoPath;
    std::wstring m_strVideoPollGroupPath;
    std::wstring m_strMarkerPicturePath;
    std::wstring m_strTreeInfoPath;
    std::wstring m_strTempPath;
};

DESKBASE_STATIC_OBJECT(CMgrConfig);
