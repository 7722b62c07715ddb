#pragma once
// Which logo picture the main program shows: the operator's own picture in
// the per-user logo folder, else the theme's, else the one fetched from the
// platform's web server (DownloadServerLogo, logo_download.h). Also the
// address of the server's logo and the placement kept in the theme's
// logo.ini.
//
// Folders end in '/'; the per-user folder handed to Init has none.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <cstdint>
#include <string>

class CMgrAppInfo;

class DESKBASE_API CMgrLogo {
public:
    // The web address comes from the application information given, else
    // the library's.
    explicit CMgrLogo(const CMgrAppInfo* appInfo = nullptr);
    virtual ~CMgrLogo();
    CMgrLogo(const CMgrLogo& other);
    CMgrLogo& operator=(const CMgrLogo& other);

    // Logo folder := userFolder + "/logo/", created when missing; the user
    // logo file and the download file inside it.
    void Init(const std::wstring& userFolder);

    // The picture to show, and its level: 1 the user's logo.png, 2 the
    // theme's logo_ex.png, 3 the server's svrlogo.png (whether it exists or not).
    std::wstring GetLogoFilePath();
    // <theme logo folder>logo_ex.png.
    std::wstring GetLocalLogoPath() const;
    // <web base address>product/orvex/install/logo.png.
    std::wstring GetSvrLogoURL() const;
    // [LOGO] LEFTRIGHT of the theme's logo.ini, default 0. The theme lies in
    // the read-only program folder: the setter writes the user's copy of
    // that logo.ini, which the getter reads first.
    int GetLogoShowRect() const;
    void SetLogoShowRect(int value);

    std::wstring GetDefineLogoPath() const { return m_strDefineLogo; }
    std::wstring GetLogoFloderPath() const { return m_strLogoFolder; }
    std::wstring GetTmpLogoFile() const { return m_strTmpLogo; }
    // Logo folder + "svrlogo.png": where a fetched server logo is stored.
    std::wstring GetSvrLogoFile() const { return m_strLogoFolder + L"svrlogo.png"; }
    int GetLevel() const { return m_nLevel; }

    // The theme's logo folder (ending in '/'); the library's theme otherwise.
    void SetThemeLogoFolder(const std::wstring& folder) { m_strThemeLogoFolder = folder; }
    std::wstring GetThemeLogoFolder() const;
    // The user's copy of the theme's logo.ini; by default the one in the
    // application-data folder (CMgrConfig::GetUserCopyPath).
    void SetUserThemeLogoIni(const std::wstring& path) { m_strUserThemeLogoIni = path; }
    std::wstring GetUserThemeLogoIni() const;

private:
    std::wstring m_strDefineLogo;
    std::wstring m_strLogoFolder;
    std::wstring m_strTmpLogo;
    int32_t m_nLevel = 0;
    std::wstring m_strThemeLogoFolder;
    std::wstring m_strUserThemeLogoIni;
    const CMgrAppInfo* m_pAppInfo;
};

DESKBASE_STATIC_OBJECT(CMgrLogo);
