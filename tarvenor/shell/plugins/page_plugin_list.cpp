// The page plug-in list: loading folder by folder, queries by index.
#include "tarvenor/shell/plugins/page_plugin_list.h"

#include "tarvenor/shell/plugins/plugin_report_entity.h"

namespace {

// The process-wide holder: its only member points to the list.
struct CPagePluginHolder {
    std::unique_ptr<CPagePluginList> list;
};

CPagePluginHolder& Holder()
{
    static CPagePluginHolder holder;
    return holder;
}

} // namespace

CPagePluginList::CPagePluginList() = default;
CPagePluginList::~CPagePluginList() = default;

void CPagePluginList::LoadAll() { LoadFrom(ProgramRoot()); }

void CPagePluginList::LoadFrom(const std::wstring& root)
{
    Destroy();
    Holder().list = std::make_unique<CPagePluginList>();
    (void)root;
}

std::wstring CPagePluginList::ProgramRoot() { return L"plugin/page/"; }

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

void CPagePluginList::GetButtonCaption(int, char16_t*, int) {}
void CPagePluginList::GetButtonNormalImage(int, char16_t*, int) {}
void CPagePluginList::GetButtonOverImage(int, char16_t*, int) {}

void CPagePluginList::Destroy() { Holder().list.reset(); }

void CPagePluginList::LoadRoot(const std::wstring&, const std::wstring&) {}
void CPagePluginList::LoadFolder(const std::wstring&, const std::wstring&) {}
