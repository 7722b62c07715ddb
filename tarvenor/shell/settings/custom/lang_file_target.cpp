/*
 * Decides which languages may be written to a folder and writes their tables there. Each table's
 * position is its language index; the manager supplies the file name and the path it reads that
 * language from, and only when the two agree is a target path built. Refusals and write errors are
 * collected per language instead of ending the run.
 */
#include "tarvenor/shell/settings/custom/lang_file_target.h"

#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"

#include <algorithm>

namespace {

const wchar_t* const kEnglish = L"english";

std::wstring LastComponent(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsPlainLangFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // A backslash is refused along with "/", although LastComponent splits at "/" only.
    return std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F;
    });
}

std::optional<std::wstring> LangFileWritePath(CLangMgr& mgr, int index, const std::wstring& folder)
{
    const std::wstring name = mgr.GetLangFileName(index);
    if (!IsPlainLangFileName(name) || name == kEnglish)
        return std::nullopt;
    // A language the program reads from the English file (only English in
    // use) is not written: its texts would stand for the English ones.
    std::wstring readPath;
    // If readPath stays empty the language is refused too, because name is known not to be empty
    // here.
    mgr.ReadLocalLanguage(readPath, index);
    if (LastComponent(readPath) != name)
        return std::nullopt;
    std::wstring path = folder;
    // The empty test must come first: back() on an empty string is undefined.
    if (path.empty() || path.back() != L'/')
        path += L'/';
    return path + name;
}

std::vector<LangFileWriteResult> WriteLangFiles(CLangMgr& mgr, const std::vector<LangTable>& tables,
                                                const std::wstring& folder)
{
    std::vector<LangFileWriteResult> results;
    for (size_t i = 0; i < tables.size(); ++i) {
        LangFileWriteResult result;
        result.index = static_cast<int>(i);
        const std::optional<std::wstring> path = LangFileWritePath(mgr, result.index, folder);
        if (!path) {
            // path stays empty and error stays 0 here, so a caller has to look at refused before
            // taking error 0 as written.
            result.refused = true;
        } else {
            result.path = *path;
            result.error = WriteLangFile(platform::WideToUtf8(*path), tables[i]);
        }
        results.push_back(std::move(result));
    }
    return results;
}
