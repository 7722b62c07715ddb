/*
 * Works out the current interface language from two ini files and turns its name into paths of
 * language files, taking the user's copy before the program's. CheckLanguageIni has to run first,
 * since it sets the ini paths the rest depends on. ReadLanguage or ReadDllLanguage then refreshes
 * the cached name m_strCurLang, from which several path methods build their results. The language
 * table holds a file name per language and a square of display names, with a section per
 * displaying language and a key per named language. Editing a language therefore means changing
 * its file name, its row and its column together.
 */
#include "libdeskbase/settings/lang_mgr.h"

#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/library_texts.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "platform/user_copy.h"

#include <algorithm>

#include <wx/ctrlsub.h>

namespace {

const wchar_t* const kCurLangKey = L"CUR_LANG";
const wchar_t* const kFileSection = L"FILE_NAME";
const wchar_t* const kFilePrefix = L"FILE";
const wchar_t* const kConfigSection = L"CONFIG";
const wchar_t* const kOnlyEnglishKey = L"OnlyEnglish";
const wchar_t* const kWebSection = L"WEBLANGUAGE";
const wchar_t* const kEnglish = L"english";

// Texts are read with a buffer of 260 characters.
constexpr size_t kMaxText = 259;
// Loops over the language table stop here whatever COUNT claims.
constexpr int kMaxLangLoop = 256;

// 259 is the 260-character buffer less its terminator: a text of 300 characters loses its last 41.
std::wstring Cut(std::wstring text)
{
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return text;
}

// Builds section names as well as keys, without padding: prefix "FILE" and 3 give "FILE3".
std::wstring Numbered(const std::wstring& prefix, int n) { return prefix + std::to_wstring(n); }

// A language name becomes part of a path: one plain component or nothing.
bool IsSafeName(const std::wstring& name)
{
    // "." and ".." contain no separator and would pass the character test below, yet they name
    // folders.
    if (name.empty() || name == L"." || name == L"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F;
    });
}

std::wstring WithSlash(std::wstring dir)
{
    if (!dir.empty() && dir.back() != L'/')
        dir += L'/';
    return dir;
}

} // namespace

// Until CheckLanguageIni runs, only the program folder is known; both ini paths and the user
// folder are still empty.
CLangMgr::CLangMgr() : m_strAppPath(GetModuleDirW()) {}

CLangMgr::~CLangMgr() = default;

CLangMgr::CLangMgr(const CLangMgr& other) = default;

CLangMgr& CLangMgr::operator=(const CLangMgr& other) = default;

void CLangMgr::CheckLanguageIni(const std::wstring& userDir, const std::wstring& programDir)
{
    // Set before m_strAppLangIni, which is built from it and relies on the slash that WithSlash
    // adds.
    m_strAppPath = WithSlash(programDir);
    m_strUserDir = userDir;
    m_strUserLangIni = userDir + L"/Lang.ini";
    m_strAppLangIni = m_strAppPath + L"Lang.ini";
    // A failed copy leaves the choice at its default.
    if (!PathExistsW(m_strUserLangIni) && PathExistsW(m_strAppLangIni))
        platform::UserCopyWritePath(platform::WideToUtf8(m_strAppLangIni), platform::WideToUtf8(m_strUserLangIni));
}

std::wstring CLangMgr::GetUserCopyFile(const std::wstring& programRelative) const
{
    // Without a user folder the result would be a path from the root, such as "/Language/english".
    // The empty string tells LanguageFile that there is no copy.
    return m_strUserDir.empty() ? std::wstring() : m_strUserDir + L"/" + programRelative;
}

std::string CLangMgr::TableReadPath() const
{
    return platform::UserCopyReadPath(platform::WideToUtf8(m_strAppLangIni), platform::WideToUtf8(m_strUserLangIni));
}

std::string CLangMgr::TableWritePath() const
{
    // Never into the program folder.
    return platform::UserCopyWritePath(platform::WideToUtf8(m_strAppLangIni), platform::WideToUtf8(m_strUserLangIni));
}

bool CLangMgr::OnlyEnglish() const
{
    // The installation's lock, not part of the table the user edits: the
    // program's file alone decides.
    return platform::ProfileGetInt(kConfigSection, kOnlyEnglishKey, 0, platform::WideToUtf8(m_strAppLangIni)) != 0;
}

// Only the user's copy is tested for existence. The program's path is returned untested, so a
// caller must be ready for a file that is not there.
std::wstring CLangMgr::LanguageFile(const std::wstring& programRelative) const
{
    const std::wstring copy = GetUserCopyFile(programRelative);
    if (!copy.empty() && PathExistsW(copy))
        return copy;
    return m_strAppPath + programRelative;
}

std::wstring CLangMgr::GetLangConfigFile() const { return m_strUserLangIni; }

std::wstring CLangMgr::ReadProgramString(const std::wstring& section, const std::wstring& key,
                                         const std::wstring& def) const
{
    return Cut(platform::ProfileGetString(section, key, def, TableReadPath()));
}

int CLangMgr::ReadProgramInt(const std::wstring& section, const std::wstring& key, int def) const
{
    return platform::ProfileGetInt(section, key, def, TableReadPath());
}

// Changes go to the user's table only. A null value is how the delete operations below drop a key,
// and an empty target path means the write is skipped.
void CLangMgr::WriteProgramString(const std::wstring& section, const std::wstring& key,
                                  const wchar_t* value)
{
    // Write failures are not reported.
    if (const std::string target = TableWritePath(); !target.empty())
        platform::ProfileWriteString(section.c_str(), key.c_str(), value, target);
}

// Refreshes m_strCurLang as well as returning the name, which is why it is not const. CUR_LANG 2,
// for example, leads to the entry FILE2; with OnlyEnglish set, neither is looked at.
std::wstring CLangMgr::ReadCurrentName()
{
    std::wstring name = kEnglish;
    if (!OnlyEnglish()) {
        const int n = GetCurrentLangType();
        // Read straight from the user's file, as CUR_LANG is, so the number and the name it stands
        // for come from the same file.
        name = Cut(platform::ProfileGetString(kFileSection, Numbered(kFilePrefix, n), kEnglish,
                                              platform::WideToUtf8(m_strUserLangIni)));
        // The name is appended to a folder by the callers, so one such as "../x" is replaced by
        // "english" before it is cached.
        if (!IsSafeName(name))
            name = kEnglish;
    }
    m_strCurLang = name;
    return name;
}

void CLangMgr::ReadLanguage(std::wstring& strPath)
{
    strPath = LanguageFile(L"Language/" + ReadCurrentName());
}

void CLangMgr::ReadDllLanguage(std::wstring& strPath)
{
    strPath = LanguageFile(L"Deskbase/" + ReadCurrentName());
}

// Resolves any index without touching m_strCurLang. An index with no entry, or with a name that
// IsSafeName refuses, gives the english file.
void CLangMgr::ReadLocalLanguage(std::wstring& strPath, int nIndex) const
{
    std::wstring name = kEnglish;
    if (!OnlyEnglish()) {
        name = ReadProgramString(kFileSection, Numbered(kFilePrefix, nIndex), kEnglish);
        if (!IsSafeName(name))
            name = kEnglish;
    }
    strPath = LanguageFile(L"Language/" + name);
}

std::wstring CLangMgr::GetCurrentLangFile() const { return m_strCurLang; }

int CLangMgr::GetCurrentLangType() const
{
    return platform::ProfileGetInt(g_strLangSection, kCurLangKey, 0, platform::WideToUtf8(m_strUserLangIni));
}

// Tests the number, not the name, so it relies on language 0 being Chinese. A user file without
// CUR_LANG also counts as Chinese.
int CLangMgr::IsChinese() const { return GetCurrentLangType() == 0 ? 1 : 0; }

// Only the stored number changes. m_strCurLang keeps the old name until ReadLanguage or
// ReadDllLanguage runs again.
void CLangMgr::SaveLang(int nIndex)
{
    const std::wstring value = std::to_wstring(nIndex);
    platform::ProfileWriteString(g_strLangSection.c_str(), kCurLangKey, value.c_str(),
                                 platform::WideToUtf8(m_strUserLangIni));
}

void CLangMgr::GetLangNames(std::vector<std::wstring>& names, int& nSel) const
{
    names.clear();
    nSel = GetCurrentLangType();
    // The current language selects the section and j the name in it: with CUR_LANG 1 and three
    // languages, names 0 to 2 are read from section number 1.
    const std::wstring section = Numbered(g_strLangKey, nSel);
    const int count = std::min(GetLangCount(), kMaxLangLoop);
    // A missing name is added as an empty string, not skipped, so that a position in the list
    // stays equal to the language index.
    for (int j = 0; j < count; ++j)
        names.push_back(ReadProgramString(section, Numbered(g_strLangName, j), L""));
}

void CLangMgr::InitLangCmb(wxItemContainer* pCombo) const
{
    if (!pCombo)
        return;
    std::vector<std::wstring> names;
    int sel = 0;
    GetLangNames(names, sel);
    pCombo->Clear();
    for (const auto& name : names)
        pCombo->Append(wxString(name));
    // CUR_LANG may lie outside the table; with 5 stored and three names, nothing is selected. The
    // sign is tested first because the cast would turn a negative number into a huge one.
    if (sel >= 0 && static_cast<size_t>(sel) < names.size())
        pCombo->SetSelection(sel);
}

// Uses the name cached by the last ReadLanguage or ReadDllLanguage. The "english" path is returned
// without a check that the file exists.
std::wstring CLangMgr::GetFullFilePath(const std::wstring& strFolder) const
{
    std::wstring folder = strFolder;
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/'))
        folder += L'/';
    const std::wstring path = folder + m_strCurLang;
    // With an empty name, path is the folder itself, which may well exist, so the name is tested
    // too.
    if (!m_strCurLang.empty() && PathExistsW(path))
        return path;
    return folder + kEnglish;
}

// Depends on the cached name and, unlike GetFullFilePath, does not fall back to "english" when the
// file is absent.
std::wstring CLangMgr::GetTermSetupLangPath(const std::wstring& strPlugin) const
{
    return LanguageFile(L"TermSetup/" + strPlugin + L"/" + m_strCurLang);
}

std::wstring CLangMgr::GetAlarmLangLangPath(const std::wstring& strFolder) const
{
    return strFolder + L"/" + m_strCurLang;
}

// The key is the language's file name, not its number, so renaming a language file calls for a
// matching entry here.
std::wstring CLangMgr::GetCurrentWebLang() const
{
    return ReadProgramString(kWebSection, m_strCurLang, L"en");
}

// A table without a count is taken to hold one language.
int CLangMgr::GetLangCount() const { return ReadProgramInt(g_strLangSection, g_strLangCount, 1); }

std::wstring CLangMgr::GetLangFileName(int nIndex)
{
    std::wstring name;
    UpdateLangFile(nIndex, name, LANG_OP_READ);
    return name;
}

// strText is the result for LANG_OP_READ and the input for LANG_OP_WRITE and LANG_OP_ADD;
// LANG_OP_DELETE leaves it alone.
void CLangMgr::UpdateLangFile(int nIndex, std::wstring& strText, int nOperation)
{
    const std::wstring key = Numbered(kFilePrefix, nIndex);
    switch (nOperation) {
    case LANG_OP_READ:
        strText = ReadProgramString(kFileSection, key, L"");
        break;
    case LANG_OP_WRITE:
        if (nIndex >= 0)
            WriteProgramString(kFileSection, key, strText.c_str());
        break;
    case LANG_OP_ADD: {
        const int c = GetLangCount();
        // With three languages, index 3 appends FILE3 and raises the count to 4, index 1 just
        // overwrites FILE1, and index 4 is refused because it would leave a gap.
        if (nIndex < 0 || nIndex > c)
            break;
        WriteProgramString(kFileSection, key, strText.c_str());
        if (nIndex == c)
            WriteProgramString(g_strLangSection, g_strLangCount, std::to_wstring(c + 1).c_str());
        break;
    }
    case LANG_OP_DELETE: {
        const int c = std::min(GetLangCount(), kMaxLangLoop);
        // Only a language of the table is deleted; any other index would
        // otherwise take the last language with it.
        if (nIndex < 0 || nIndex >= c)
            break;
        std::wstring text;
        // Goes upwards so that each entry is read before it is overwritten. Deleting 1 of four
        // copies FILE2 to FILE1 and FILE3 to FILE2; the leftover FILE3 is removed at the end.
        // Deleting the last language moves nothing.
        for (int i = nIndex; i <= c - 2; ++i) {
            UpdateLangFile(i + 1, text, LANG_OP_READ);
            UpdateLangFile(i, text, LANG_OP_WRITE);
        }
        // Takes the deleted language's column out: in each section the later names move down one
        // key and the last key is dropped.
        for (int j = 0; j < c; ++j) {
            for (int k = nIndex; k <= c - 2; ++k) {
                UpdateLangText(j, k + 1, text, LANG_OP_READ);
                UpdateLangText(j, k, text, LANG_OP_WRITE);
            }
            UpdateLangText(j, c - 1, text, LANG_OP_DELETE);
        }
        // Now the rows: each later section is copied over the one before it. The columns have
        // already shrunk by one, so m ends at c - 2.
        for (int l = nIndex; l <= c - 2; ++l) {
            for (int m = 0; m <= c - 2; ++m) {
                UpdateLangText(l + 1, m, text, LANG_OP_READ);
                UpdateLangText(l, m, text, LANG_OP_WRITE);
            }
        }
        for (int n = 0; n < c; ++n)
            UpdateLangText(c - 1, n, text, LANG_OP_DELETE);
        // WriteProgramString always passes a key, so the call that addresses the section as a
        // whole has to be made directly.
        if (const std::string target = TableWritePath(); !target.empty())
            platform::ProfileWriteString(Numbered(g_strLangKey, c - 1).c_str(), nullptr, nullptr, target);
        WriteProgramString(kFileSection, Numbered(kFilePrefix, c - 1), nullptr);
        WriteProgramString(g_strLangSection, g_strLangCount, std::to_wstring(c - 1).c_str());
        break;
    }
    default:
        break;
    }
}

// nLang selects the section, the language a name is written in; nNameIndex selects the key, the
// language being named. LANG_OP_ADD has no effect here.
void CLangMgr::UpdateLangText(int nLang, int nNameIndex, std::wstring& strText, int nOperation)
{
    const std::wstring section = Numbered(g_strLangKey, nLang);
    const std::wstring key = Numbered(g_strLangName, nNameIndex);
    switch (nOperation) {
    case LANG_OP_WRITE:
        // An empty text is passed on as null, just as LANG_OP_DELETE does. It reads back as empty
        // either way, so moving a missing name leaves no blank key behind.
        WriteProgramString(section, key, strText.empty() ? nullptr : strText.c_str());
        break;
    case LANG_OP_READ:
        strText = ReadProgramString(section, key, L"");
        break;
    case LANG_OP_DELETE:
        WriteProgramString(section, key, nullptr);
        break;
    default:
        break;
    }
}

// Swaps file names, then columns, then rows, and returns 1 when done. Equal indices are accepted
// and write the same values back.
int CLangMgr::MoveLang(int nFirst, int nSecond)
{
    const int c = GetLangCount();
    if (nFirst < 0 || nSecond < 0 || nFirst >= c || nSecond >= c)
        return 0;
    const int loop = std::min(c, kMaxLangLoop);
    std::wstring a;
    std::wstring b;
    // Both values are read before either is written, here and in the loops below; otherwise the
    // second write would repeat the first value.
    UpdateLangFile(nFirst, a, LANG_OP_READ);
    UpdateLangFile(nSecond, b, LANG_OP_READ);
    UpdateLangFile(nFirst, b, LANG_OP_WRITE);
    UpdateLangFile(nSecond, a, LANG_OP_WRITE);
    for (int i = 0; i < loop; ++i) {
        UpdateLangText(i, nFirst, a, LANG_OP_READ);
        UpdateLangText(i, nSecond, b, LANG_OP_READ);
        UpdateLangText(i, nFirst, b, LANG_OP_WRITE);
        UpdateLangText(i, nSecond, a, LANG_OP_WRITE);
    }
    // Completes the swap the columns began. When 0 and 1 change places, the name at row 0, key 0
    // has moved to key 1 and now goes to row 1, so each language keeps its own name for itself.
    for (int j = 0; j < loop; ++j) {
        UpdateLangText(nFirst, j, a, LANG_OP_READ);
        UpdateLangText(nSecond, j, b, LANG_OP_READ);
        UpdateLangText(nFirst, j, b, LANG_OP_WRITE);
        UpdateLangText(nSecond, j, a, LANG_OP_WRITE);
    }
    return 1;
}
