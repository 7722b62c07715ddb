#pragma once
// Language selection: which interface language the client runs in and where
// each module's language file lies.
//
// Two copies of Lang.ini: the program's (<program folder>Lang.ini, the
// shipped table of languages) and the user's (<user folder>/Lang.ini, copied
// once from the program's, holding the operator's choice [LANGUAGE] CUR_LANG
// and the table as edited). The table is read from the user's copy once it
// exists and written only there; [CONFIG] OnlyEnglish stays the program's. Language files are extension-less files
// named by [FILE_NAME] FILE<n> in one folder per module: <program
// folder>Language/ (main program), Deskbase/ (this library),
// TermSetup/<plug-in>/ (configuration plug-ins); the user's copy of such a
// file (the same path under the user folder) is read in its place.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <string>
#include <vector>

class wxItemContainer;

class DESKBASE_API CLangMgr {
public:
    // Operations of UpdateLangFile and UpdateLangText.
    enum { LANG_OP_ADD = 0, LANG_OP_DELETE = 1, LANG_OP_WRITE = 2, LANG_OP_READ = 3 };

    CLangMgr();
    virtual ~CLangMgr();
    CLangMgr(const CLangMgr& other);
    CLangMgr& operator=(const CLangMgr& other);

    // Sets the two Lang.ini paths (userDir without, programDir with a trailing
    // '/') and copies the program file to the user path when only the program
    // file exists. programDir also becomes the folder of the language files.
    void CheckLanguageIni(const std::wstring& userDir, const std::wstring& programDir);
    std::wstring GetLangConfigFile() const;

    // Determines the current language name and gives the main program's
    // language file (<program folder>Language/<name>).
    void ReadLanguage(std::wstring& strPath);
    // The same, giving this library's file (<program folder>Deskbase/<name>).
    void ReadDllLanguage(std::wstring& strPath);
    // <program folder>Language/<file name of language nIndex in the program
    // file>; the current name is not changed.
    void ReadLocalLanguage(std::wstring& strPath, int nIndex) const;

    std::wstring GetCurrentLangFile() const;
    // CUR_LANG of the user file, read at every call (default 0 = Chinese).
    int GetCurrentLangType() const;
    int IsChinese() const;
    // Stores the choice in the user file; takes effect at the next start.
    void SaveLang(int nIndex);

    // Fills a combo box with the language names written in the current language
    // and selects the current one.
    void InitLangCmb(wxItemContainer* pCombo) const;
    // What InitLangCmb shows: the names in order and the entry to select.
    void GetLangNames(std::vector<std::wstring>& names, int& nSel) const;

    // The current language's file inside a folder, "english" when it is absent.
    std::wstring GetFullFilePath(const std::wstring& strFolder) const;
    // <program folder>TermSetup/<plug-in>/<current name>.
    std::wstring GetTermSetupLangPath(const std::wstring& strPlugin) const;
    // <folder>/<current name>.
    std::wstring GetAlarmLangLangPath(const std::wstring& strFolder) const;
    // [WEBLANGUAGE] <current name> of the program file, default "en".
    std::wstring GetCurrentWebLang() const;

    // Editing the language table of the program file.
    int GetLangCount() const;
    std::wstring GetLangFileName(int nIndex);
    void UpdateLangFile(int nIndex, std::wstring& strText, int nOperation);
    void UpdateLangText(int nLang, int nNameIndex, std::wstring& strText, int nOperation);
    // Swaps two languages; 0 when either index is not below the count.
    int MoveLang(int nFirst, int nSecond);

    // The folder the language files are under (ending in '/').
    std::wstring GetProgramDir() const { return m_strAppPath; }
    // The user's copy of a program-folder file, by its path relative to the
    // program folder ("Language/english"): where an edited file is written.
    std::wstring GetUserCopyFile(const std::wstring& programRelative) const;

private:
    std::wstring ReadCurrentName();
    std::wstring ReadProgramString(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& def) const;
    int ReadProgramInt(const std::wstring& section, const std::wstring& key, int def) const;
    void WriteProgramString(const std::wstring& section, const std::wstring& key,
                            const wchar_t* value);
    // [CONFIG] OnlyEnglish of the program's file.
    bool OnlyEnglish() const;
    // The table file to read: the user's Lang.ini once it exists.
    std::string TableReadPath() const;
    // The table file to write: the user's Lang.ini, made at the first write;
    // empty when it cannot be made.
    std::string TableWritePath() const;
    // A language file by its path relative to the program folder: the
    // user's copy when there is one, else the program's.
    std::wstring LanguageFile(const std::wstring& programRelative) const;

    std::wstring m_strUserDir;     // the user's copies, without a trailing '/'
    std::wstring m_strUserLangIni; // user Lang.ini
    std::wstring m_strCurLang;     // current language name
    std::wstring m_strAppLangIni;  // program Lang.ini
    std::wstring m_strAppPath;     // program folder, ending in '/'
};

DESKBASE_STATIC_OBJECT(CLangMgr);
