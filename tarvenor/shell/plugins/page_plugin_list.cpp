// The page plug-in list: loading folder by folder, queries by index.
#include "tarvenor/shell/plugins/page_plugin_list.h"

#include "controls/base/deskbase_helpers.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/shell/plugins/alarm_plugin_files.h"
#include "tarvenor/shell/plugins/plugin_report_entity.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Finds page plug-ins in a two-level folder search, keeps them in one process-wide list and
// answers queries by index. LoadFrom removes the old list, fills a new one through LoadRoot and
// LoadFolder, and only then puts it into the holder that the static queries read. The same prefix
// selects both the folders and the modules inside them; the suffix applies to modules alone.
const std::wstring kNamePrefix = L"libclientplugin_";
const std::wstring kModuleSuffix = L".so";

// The process-wide holder: its only member points to the list.
struct CPagePluginHolder {
    std::unique_ptr<CPagePluginList> list;
};

CPagePluginHolder& Holder()
{
    // Built on the first call, so no use depends on the order in which static objects of different
    // source files are initialised.
    static CPagePluginHolder holder;
    return holder;
}

} // namespace

// Defined here because the header only forward-declares CPluginReportEntity, and deleting through
// the map's unique_ptr needs the complete type.
CPagePluginList::CPagePluginList() = default;
CPagePluginList::~CPagePluginList() = default;

void CPagePluginList::LoadAll() { LoadFrom(ProgramRoot()); }

void CPagePluginList::LoadFrom(const std::wstring& root)
{
    // The old plug-ins are uninitialised and unloaded before any new module is loaded, so two
    // lists never hold modules at the same time.
    Destroy();
    auto list = std::make_unique<CPagePluginList>();
    list->LoadRoot(root, CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile());
    // Until this move the holder is empty: a query made while the plug-ins load sees a count of 0
    // and null plug-ins.
    Holder().list = std::move(list);
}

std::wstring CPagePluginList::ProgramRoot() { return std::wstring(GetExeDirW()) + L"plugin/page/"; }

int CPagePluginList::GetCount()
{
    const auto& list = Holder().list;
    return list ? static_cast<int>(list->m_plugins.size()) : 0;
}

CPluginReportEntity* CPagePluginList::GetPlugin(int index)
{
    const auto& list = Holder().list;
    if (!list)
        return nullptr;
    const auto found = list->m_plugins.find(index);
    return found == list->m_plugins.end() ? nullptr : found->second.get();
}

std::wstring CPagePluginList::GetName(int index)
{
    const auto& list = Holder().list;
    if (!list)
        return {};
    const auto found = list->m_names.find(index);
    return found == list->m_names.end() ? std::wstring() : found->second;
}

void CPagePluginList::GetButtonCaption(int index, char16_t* buffer, int size)
{
    CPluginReportEntity* plugin = GetPlugin(index);
    // On a failed test the buffer keeps its old content, so a caller should put an end character
    // into it beforehand.
    if (plugin && buffer && size > 0)
        plugin->GetButtonCaption(buffer, size);
}

void CPagePluginList::GetButtonNormalImage(int index, char16_t* buffer, int size)
{
    CPluginReportEntity* plugin = GetPlugin(index);
    if (plugin && buffer && size > 0)
        plugin->GetButtonNormalImage(buffer, size);
}

void CPagePluginList::GetButtonOverImage(int index, char16_t* buffer, int size)
{
    CPluginReportEntity* plugin = GetPlugin(index);
    if (plugin && buffer && size > 0)
        plugin->GetButtonOverImage(buffer, size);
}

void CPagePluginList::Destroy()
{
    // Emptying the holder first means that a query made during a plug-in's shutdown finds no list,
    // and a nested Destroy returns at once.
    std::unique_ptr<CPagePluginList> list = std::move(Holder().list);
    if (!list)
        return;
    for (auto& [index, plugin] : list->m_plugins) {
        // The order matters: UnInitialize runs code inside the module, so it must come before
        // Unload, and the entity that does both goes last.
        plugin->UnInitialize();
        plugin->Unload();
        plugin.reset();
    }
    list->m_plugins.clear();
    list->m_names.clear();
}

void CPagePluginList::LoadRoot(const std::wstring& root, const std::wstring& language)
{
    std::error_code error;
    fs::directory_iterator entries(fs::path(platform::WideToUtf8(root)), error);
    // A root folder that is missing or can't be read leaves the list empty; LoadFrom still
    // installs it, with a count of 0.
    if (error)
        return;
    // In the order the file system lists the entries.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        const std::wstring name = platform::Utf8ToWide(entries->path().filename().string());
        if (!MatchesNamePattern(name, kNamePrefix, L""))
            continue;
        // Tested only between root entries. With 9 loaded, a folder of 3 modules is still read
        // whole and gives 12; the next matching entry then ends the search.
        if (static_cast<int>(m_plugins.size()) >= kListingStopCount)
            break;
        std::error_code kind;
        if (entries->is_directory(kind))
            LoadFolder(root + name + L"/", language);
    }
}

void CPagePluginList::LoadFolder(const std::wstring& folder, const std::wstring& language)
{
    std::error_code error;
    fs::directory_iterator entries(fs::path(platform::WideToUtf8(folder)), error);
    if (error)
        return;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        const std::wstring name = platform::Utf8ToWide(entries->path().filename().string());
        std::error_code kind;
        if (!MatchesNamePattern(name, kNamePrefix, kModuleSuffix) || entries->is_directory(kind))
            continue;
        auto plugin = std::make_unique<CPluginReportEntity>();
        // A module that fails to load takes no index, so the indices stay without gaps.
        if (plugin->LoadPlugin(folder + name) != 0)
            continue;
        plugin->SetModule();
        plugin->SetLangPath(language);
        // The size before insertion is the next free index, and it runs on across folders: two
        // modules in the first folder get 0 and 1, the next folder starts at 2. This holds because
        // single entries are never erased.
        const int index = static_cast<int>(m_plugins.size());
        m_plugins.emplace(index, std::move(plugin));
        m_names.emplace(index, name);
    }
}
