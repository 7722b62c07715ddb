#pragma once
// What the region tree hands the administrative-area window: a tree to fill
// and the rows of the selected-region list. The window adapts its own tree
// control and list to these, so the rules stay testable without a display.
#include "libdeskbase/deskbase_api.h"

#include <cstdint>
#include <string>

// A tree the regions are inserted into.
class DESKBASE_API IRegionTreeView {
public:
    using Item = uintptr_t; // 0: the tree's root level

    // State images of a check-box tree.
    static constexpr int kStatePartial = 2;
    static constexpr int kStateChecked = 3;

    virtual ~IRegionTreeView() = default;
    // Inserts an item after the parent's last child.
    virtual Item InsertItem(const std::wstring& text, Item parent, intptr_t data) = 0;
    virtual void SetStateImage(Item item, int image) = 0;
    virtual void Expand(Item item) = 0;
};

// A list view's request for the text of one cell (the list is virtual).
struct RegionListDispItem {
    static constexpr uint32_t kText = 0x0001; // mask bit: the text is wanted

    uint32_t mask = 0;
    int item = 0;    // row
    int subItem = 0; // column
    wchar_t* pszText = nullptr;
    int cchTextMax = 0; // characters, terminator included
};
