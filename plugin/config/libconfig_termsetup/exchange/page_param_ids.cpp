// The registry of each page's read ids.
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"

#include <algorithm>

namespace termsetup {

namespace {

// Collects the id sets that static registrars add at start-up and hands out copies by page.
std::vector<PageParamIds>& ParamIdRegistry()
{
    // Built on first use, so a registrar in another file can run first, whatever the order of
    // static initialisation.
    static std::vector<PageParamIds> registry;
    return registry;
}

} // namespace

PageParamIdsRegistrar::PageParamIdsRegistrar(int pageId, const char* name, std::initializer_list<uint32_t> ids)
{
    ParamIdRegistry().push_back(PageParamIds{pageId, name, std::vector<uint32_t>(ids)});
}

std::vector<PageParamIds> AllPageParamIds()
{
    std::vector<PageParamIds> all = ParamIdRegistry();
    // Stable, so sets sharing a page id keep their registration order.
    std::stable_sort(all.begin(), all.end(),
                     [](const PageParamIds& a, const PageParamIds& b) { return a.pageId < b.pageId; });
    return all;
}

std::vector<uint32_t> PageParamIdsOf(int pageId)
{
    for (const PageParamIds& set : ParamIdRegistry()) {
        // The first set registered for a page wins.
        if (set.pageId == pageId)
            return set.ids;
    }
    return {};
}

} // namespace termsetup
