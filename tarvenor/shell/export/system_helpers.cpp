// Component registrations, the external player and split-mode cell counts.
#include "tarvenor/shell/export/system_helpers.h"

#include "controls/base/deskbase_helpers.h"
#include "controls/base/wide_helpers.h"
#include "platform/code_page.h"

#include <cwchar>
#include <filesystem>

namespace {

// The longest serving-file text the lookup takes (a Windows path buffer).
constexpr size_t kComServerFileChars = 260;

// Answers whether a component is registered and where the external player is, in both cases by
// looking at files. A component counts when the provider names a file for its id text and that
// file exists; without a provider none does. The player search tries a fixed list of names in one
// folder and takes the first regular file. The provider is not owned here, so it must stay alive
// until it is replaced.
IComClassProvider* g_comClassProvider = nullptr;

bool IsPlayerFile(const std::wstring& path)
{
    // A folder does not count as the player: where "TolvardPlayer" is a folder, the search goes on
    // and can still find "TolvardPlayer/TolvardPlayer" in it. Errors give false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(platform::WideToUtf8(path)), error);
}

} // namespace

const wchar_t* const kTolvardPlayerNames[6] = {
    L"TolvardPlayer",         L"tolvardplayer",         L"tolvard-player",
    L"TolvardPlayer.AppImage", L"TolvardPlayer/TolvardPlayer", L"Player/TolvardPlayer",
};

std::wstring FormatComClassId(const ComClassId& id)
{
    // The text takes 32 digits and 4 hyphens, 36 characters, so it fits with its terminating zero.
    wchar_t text[40] = {};
    std::swprintf(text, sizeof text / sizeof text[0], L"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(id.data1), static_cast<unsigned>(id.data2), static_cast<unsigned>(id.data3),
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return text;
}

void SetComClassProvider(IComClassProvider* provider)
{
    g_comClassProvider = provider;
}

int IsComClassRegistered(const ComClassId& id)
{
    if (g_comClassProvider == nullptr)
        return 0;
    std::optional<std::wstring> file = g_comClassProvider->FindServerFile(FormatComClassId(id));
    if (!file || file->empty())
        return 0;
    // A text of 300 characters is cut to 259, the most such a buffer holds beside its zero, and
    // the cut text is what gets checked.
    if (file->size() >= kComServerFileChars)
        file->resize(kComServerFileChars - 1);
    return PathExistsW(*file) ? 1 : 0;
}

int FindTolvardPlayerPathIn(const std::wstring& folder, std::wstring& path)
{
    if (folder.empty())
        return 0;
    std::wstring base = folder;
    if (base.back() != L'/')
        base += L'/';
    for (const wchar_t* name : kTolvardPlayerNames) {
        const std::wstring candidate = base + name;
        if (IsPlayerFile(candidate)) {
            path = candidate;
            return 1;
        }
    }
    return 0;
}

int FindTolvardPlayerPath(std::wstring& path)
{
    // No install record of the player exists here: its only place is the
    // program folder.
    return FindTolvardPlayerPathIn(GetExeDirW(), path);
}
