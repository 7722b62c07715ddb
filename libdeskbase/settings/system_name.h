#pragma once
// The system name shown beside the logo and the logo's placement, from
// logo.ini: the program folder's copy wins over the operator's copy in the
// per-user folder. Also the address of the server's logo.ini.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <string>

class CMgrAppInfo;

class DESKBASE_API CConfigSystemName {
public:
    // The web address comes from the application information given, else
    // the library's.
    explicit CConfigSystemName(const CMgrAppInfo* appInfo = nullptr);
    virtual ~CConfigSystemName();
    CConfigSystemName(const CConfigSystemName& other);
    CConfigSystemName& operator=(const CConfigSystemName& other);

    // The per-user logo.ini := userFolder + "/logo.ini"; when it is missing,
    // the program folder's logo.ini (programFolder ends in '/') is copied there.
    void CheckTarvenorIni(const std::wstring& userFolder, const std::wstring& programFolder);

    // [NAME] NAME of the program folder's logo.ini when not empty, else of
    // the per-user copy (at most 259 characters).
    std::wstring GetLogoText() const;
    // [LOGO] LEFTRIGHT of the copy whose name GetLogoText shows; default 0.
    int GetLogoShowRect() const;
    // Writes [LOGO] LEFTRIGHT into the per-user logo.ini.
    void SetLogoShowRect(int value);
    // 1 when the program folder's logo.ini names no system, so a name from
    // the server may be taken.
    int IsUpdateLogoText() const;
    // <web base address>product/orvex/install/logo.ini.
    std::wstring GetSvrConfigURL() const;
    // [LOGO] NAME of the program folder's logo.ini.
    std::wstring GetDefineLogoText() const;
    std::wstring GetConfigPath() const { return m_strConfigPath; }

    // The program folder (ending in '/'); the running program's until
    // CheckTarvenorIni names one.
    void SetProgramFolder(const std::wstring& folder) { m_strProgramFolder = folder; }

private:
    std::wstring GetLocalLogoText() const;
    int GetLocalLogoShowRect() const;
    std::string ProgramIni() const;

    std::wstring m_strConfigPath;
    std::wstring m_strProgramFolder;
    const CMgrAppInfo* m_pAppInfo;
};

DESKBASE_STATIC_OBJECT(CConfigSystemName);
