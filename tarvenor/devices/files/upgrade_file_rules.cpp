/*
 * Turns a picked upgrade file into a yes or no for a device, plus version texts to show.
 * ParseUpgradeFile has the link library read the file's information, then ParseWithInfo picks one
 * rule by protocol and factory type. The name rules cut the path with the small string helpers at
 * the top, while ParseHeadDate and ParseInfoText take their text from m_lastInfo, so that record
 * must be filled before they run. Output strings are written along the way, so a caller should use
 * them only after a result of 1.
 */
#include "tarvenor/devices/files/upgrade_file_rules.h"

#include "libdeskbase/model/helpers/file_helpers.h"
#include "libsvrlink/svrlink_upload.h"
#include "platform/code_page.h"

#include <cstring>
#include <cwctype>

namespace upgrade_file_rules_detail {

// Substrings clamped as the string class clamps them: a negative start
// counts as 0, a negative count gives nothing, a count past the end takes
// the rest.
std::wstring Mid(const std::wstring& s, long start, long count)
{
    if (start < 0)
        start = 0;
    // The start has to be checked before substr, which throws std::out_of_range when it lies past
    // the end.
    if (count <= 0 || static_cast<size_t>(start) >= s.size())
        return {};
    return s.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

std::wstring Mid(const std::wstring& s, long start)
{
    if (start < 0)
        start = 0;
    if (static_cast<size_t>(start) >= s.size())
        return {};
    return s.substr(static_cast<size_t>(start));
}

std::wstring Left(const std::wstring& s, long count) { return Mid(s, 0, count); }

std::wstring Right(const std::wstring& s, long count)
{
    if (count <= 0)
        return {};
    // Returning early keeps the subtraction below from wrapping round when count exceeds the
    // length.
    if (static_cast<size_t>(count) >= s.size())
        return s;
    return s.substr(s.size() - static_cast<size_t>(count));
}

long Find(const std::wstring& s, wchar_t c, long from = 0)
{
    if (from < 0)
        from = 0;
    const size_t at = s.find(c, static_cast<size_t>(from));
    return at == std::wstring::npos ? -1 : static_cast<long>(at);
}

// Callers rely on -1 for "not found": adding 1 gives 0, so Mid(path, slash + 1) yields the whole
// text when there is no slash.
long ReverseFind(const std::wstring& s, wchar_t c)
{
    const size_t at = s.rfind(c);
    return at == std::wstring::npos ? -1 : static_cast<long>(at);
}

std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

} // namespace upgrade_file_rules_detail

namespace ufr = upgrade_file_rules_detail;

CUpgradeFileRules::CUpgradeFileRules(TextFn text) : m_text(std::move(text)) {}

std::wstring CUpgradeFileRules::GetFileFilter(int protocol, int factoryType)
{
    // Only the .ufd entry narrows the dialog's list. The other entries name a suffix in their
    // display text but list every file through *.*, so a file's fitness shows only when it is
    // parsed.
    if (IsBinKind(protocol, factoryType))
        return L"Upgrade Files (*.bin)|*.*||";
    if (protocol == 1 && factoryType == 1)
        return L"Upgrade Files (*-*-.crc)|*.*||";
    if (IsUfdKind(protocol, factoryType))
        return L"Promote file (*.ufd)|*.ufd|";
    return L"Upgrade Files (*.*)|*.*||";
}

int CUpgradeFileRules::ReadFileInfo(const std::wstring& path, _tagUpgradeFileInfo* info)
{
    // Zeroed before the library call, so a failed read leaves no details of an earlier file
    // behind.
    m_lastInfo = _tagUpgradeFileInfo{};
    if (info == nullptr || SVRLINK_GetDevUpgradeFileInfoW(path.c_str(), info) != 0)
        return 0;
    std::memcpy(&m_lastInfo, info, sizeof(m_lastInfo));
    return 1;
}

int CUpgradeFileRules::ParseUpgradeFile(int protocol, int factoryType, std::wstring path, std::wstring& versionName,
                                        std::wstring& versionNumber, _tagUpgradeFileInfo* info)
{
    if (ReadFileInfo(path, info) == 0)
        return 0;
    // A null info has already given 0 above, so the dereference is reached only with a real
    // record.
    return ParseWithInfo(protocol, factoryType, path, *info, versionName, versionNumber);
}

int CUpgradeFileRules::ParseWithInfo(int protocol, int factoryType, const std::wstring& path,
                                     const _tagUpgradeFileInfo& info, std::wstring& versionName,
                                     std::wstring& versionNumber)
{
    // Must come before the rules: ParseHeadDate and ParseInfoText read the member, not the
    // parameter, and would otherwise describe the file read before.
    std::memcpy(&m_lastInfo, &info, sizeof(m_lastInfo));
    if (IsBinKind(protocol, factoryType))
        return ParseBinName(path, versionNumber);
    if (protocol == 1 && factoryType == 1)
        return ParseCrcName(path, versionName, versionNumber);
    if (IsUfdKind(protocol, factoryType))
        return ParseUfdName(path, versionName, versionNumber);
    if (IsDatedKind(protocol, factoryType))
        return ParseHeadDate(versionNumber);
    if (IsSwKind(protocol, factoryType))
        return ParseSwName(path, versionNumber);
    return ParseInfoText(versionNumber);
}

// Joins the name up to its first dot with the field between its first two underscores:
// "A_12_x.bin" gives "A_12_x_12". Missing parts are left empty, so "A.bin" gives "A_" and a name
// without a dot starts with "_". The result is 1 for every name.
int CUpgradeFileRules::ParseBinName(const std::wstring& path, std::wstring& versionNumber)
{
    const std::wstring name = GetFileName(path);
    const long under = ufr::Find(name, L'_');
    const std::wstring rest = under < 0 ? name : ufr::Mid(name, under + 1);
    const long restUnder = ufr::Find(rest, L'_');
    const std::wstring field = restUnder < 0 ? std::wstring() : ufr::Left(rest, restUnder);
    const long dot = ufr::Find(name, L'.');
    const std::wstring base = dot < 0 ? std::wstring() : ufr::Left(name, dot);
    versionNumber = base + L"_" + field;
    return 1;
}

// Takes both texts from the hyphens: "ab-cd-12.crc" gives the number "12" (after the second
// hyphen) and the name "cd-12" (after the first).
int CUpgradeFileRules::ParseCrcName(std::wstring path, std::wstring& versionName, std::wstring& versionNumber)
{
    for (auto& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    const long slash = ufr::ReverseFind(path, L'/');
    const long dot = ufr::ReverseFind(path, L'.');
    // The count includes the dot, so name is "ab-cd-12." and the search for stop below finds its
    // end. Without a dot after the last slash the count is zero or less, name is empty and the
    // result is 0.
    const std::wstring name = ufr::Mid(path, slash + 1, dot - slash);

    const long first = ufr::Find(name, L'-');
    const long second = first < 0 ? -1 : ufr::Find(name, L'-', first + 1);
    const long stop = ufr::ReverseFind(name, L'.');
    // A missing hyphen is -1, which passes the test and makes the text start at 0: "abc.crc" gives
    // "abc" for both number and name. With one hyphen, as in "ab-12.crc", the number is "ab-12"
    // and the name "12".
    if (second != 0 && stop != 0 && stop > second)
        versionNumber = ufr::Mid(name, second + 1, stop - second - 1);
    // A name that begins with a hyphen has first at 0 and is refused here, though versionNumber
    // may already be written.
    if (first != 0 && stop != 0 && stop > first) {
        versionName = ufr::Mid(name, first + 1, stop - first - 1);
        return 1;
    }
    return 0;
}

int CUpgradeFileRules::ParseUfdName(const std::wstring& path, std::wstring& versionName,
                                    std::wstring& versionNumber) const
{
    if (path.empty())
        return 0;
    // Only "/" is searched, so the caller must have turned backslashes round; otherwise the
    // folders stay in name and the prefix test fails.
    const long slash = ufr::ReverseFind(path, L'/');
    const std::wstring name = ufr::Mid(path, slash + 1);
    const std::wstring prefix = ufr::Left(name, 9);
    if (prefix != L"QXV_VORU_" && prefix != L"VORU_APPS")
        return 0;
    if (ufr::Right(name, 3) != L"UFD")
        return 0;
    // Drops the nine-character prefix, then the dot and the three-letter ending:
    // "QXV_VORU_A_B_C_D.UFD" leaves "A_B_C_D". Exactly three underscores, meaning four fields,
    // must remain for a 1.
    std::wstring s = ufr::Mid(name, 9);
    s = ufr::Left(s, static_cast<long>(s.size()) - 4);
    return SplitUfdFields(s, versionName, versionNumber) == 3 ? 1 : 0;
}

// Labels the fields in order and returns how many underscores it counted, stopping at four. For
// "A_B_C_D" the number text holds A and B, the name text C and D, and the result is 3.
int CUpgradeFileRules::SplitUfdFields(std::wstring s, std::wstring& versionName, std::wstring& versionNumber) const
{
    int passes = 0;
    for (long under = ufr::Find(s, L'_'); under >= 0 && passes < 4; under = ufr::Find(s, L'_')) {
        const std::wstring head = ufr::Left(s, under);
        switch (passes) {
        case 0:
            versionNumber = m_text(39938) + L":" + head + L"\t\t";
            break;
        case 1:
            versionNumber += m_text(39939) + L":" + head;
            break;
        case 2:
            versionName = m_text(39940) + L":" + head + L"\t\t";
            break;
        default:
            break;
        }
        // From the fourth underscore on, s is no longer cut; the pass is only counted, so that
        // "A_B_C_D_E" returns 4 and ParseUfdName refuses it.
        if (passes < 3)
            s = ufr::Mid(s, under + 1);
        ++passes;
    }
    // Appends, since case 2 has normally just set versionName. With fewer than three underscores
    // the label and rest land behind whatever the caller passed in.
    versionName += m_text(39941) + L":" + s;
    return passes;
}

std::wstring CUpgradeFileRules::LastText() const
{
    // Bounded by the array's size, so a name that fills the field without a terminator is not read
    // past its end.
    const size_t length = strnlen(m_lastInfo.szName, sizeof(m_lastInfo.szName));
    return platform::AnsiToWide(std::string_view(m_lastInfo.szName, length));
}

int CUpgradeFileRules::ParseHeadDate(std::wstring& versionNumber) const
{
    const std::wstring t = LastText();
    const std::wstring marker = ufr::Mid(t, 8, 4);
    // The hexadecimal head carries a packed-decimal date and time and a
    // marker pair; a shorter text has no date to read.
    if (m_lastInfo.iFileType == 3 && t.size() >= 16 && (marker == L"5933" || marker == L"1535")) {
        // Pairs are stored lowest first, so they are put together backwards: "1503242059333009"
        // becomes "2024-03-15 09:30 3359". Both accepted markers have a 3 at index 10, which the
        // literal 3 stands for. The digits themselves are not checked.
        versionNumber = std::wstring{t[6], t[7], t[4], t[5], L'-', t[2], t[3], L'-', t[0], t[1], L' ',
                                     t[14], t[15], L':', t[12], t[13], L' ', L'3', t[11], t[8], t[9]};
        return 1;
    }
    // Without a date the text is handed over as it is, still with 1, so this rule refuses no file.
    versionNumber = t;
    return 1;
}

int CUpgradeFileRules::ParseSwName(const std::wstring& path, std::wstring& versionNumber)
{
    // Compared in lower case, so "/d/App1.SW" passes and gives "App1". A path without "/" is
    // refused below even when the ending fits.
    if (ufr::Lower(ufr::Right(path, 3)) != L".sw")
        return 0;
    const long slash = ufr::ReverseFind(path, L'/');
    if (slash < 0)
        return 0;
    const std::wstring name = ufr::Mid(path, slash + 1);
    versionNumber = ufr::Left(name, static_cast<long>(name.size()) - 3);
    return 1;
}

int CUpgradeFileRules::ParseInfoText(std::wstring& versionNumber) const
{
    versionNumber = LastText();
    return 1;
}
