#pragma once
// The parameter ids each page reads, registered by the pages (one static
// PageParamIdsRegistrar per page, in a file without toolkit headers), so that
// tools such as the answer-walk fuzz target reach every page's set.
//   static const termsetup::PageParamIdsRegistrar kMyPageIds(3001, "monitor", {0x0020, 0x0021});
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace termsetup {

struct PageParamIds {
    int pageId;
    const char* name;
    std::vector<uint32_t> ids; // in the page's request order
};

// Every registered set, in page-id order.
std::vector<PageParamIds> AllPageParamIds();
// The ids of one page; empty when none registered.
std::vector<uint32_t> PageParamIdsOf(int pageId);

struct PageParamIdsRegistrar {
    PageParamIdsRegistrar(int pageId, const char* name, std::initializer_list<uint32_t> ids);
};

} // namespace termsetup
