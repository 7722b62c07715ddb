// The status strip's items.
#include "tarvenor/fleet/event_pane/status_strip.h"

#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

namespace event_pane {

namespace {

constexpr int kItemGap = 10;
constexpr int kIoNameGap = 5;

std::wstring Item(const std::wstring& label, int count) { return label + L":" + std::to_wstring(count); }

} // namespace

std::vector<StripItem> StatusStripItems(const StripInputs& inputs, const std::function<std::wstring(int)>& text)
{
    struct ClassItem {
        int textId;
        int imageClass;
        COLORREF colour;
        bool inEdition3;
        bool inEdition12;
    };
    // The table's order is the order on the strip. The two flags say whether a class stays in when
    // that edition is set; with neither edition set, all of them show.
    static const ClassItem kClasses[] = {
        {20012, 0, MakeColorRef(0, 153, 0), true, true},
        {19994, 1, MakeColorRef(128, 128, 128), true, true},
        {19993, 2, MakeColorRef(255, 0, 0), false, true},
        {19992, 3, MakeColorRef(0, 0, 128), false, false},
        {19985, 9, MakeColorRef(141, 152, 16), false, false},
        {19984, 10, MakeColorRef(237, 35, 235), false, true},
    };
    std::vector<StripItem> items;
    items.push_back({Item(text(10025), inputs.rowTotal), MakeColorRef(0, 0, 0), 0});
    for (const ClassItem& item : kClasses) {
        // Edition 3 leaves classes 0 and 1, edition 12 leaves 0, 1, 2 and 10. With both set, a
        // class must be in both.
        if ((inputs.edition3 && !item.inEdition3) || (inputs.edition12 && !item.inEdition12))
            continue;
        // A class without a counter shows 0 instead of indexing counts with a negative number. A
        // counter that exists has to stay below the 7 entries of counts.
        const int counter = CRealVehiData::CounterOfClass(item.imageClass);
        const int count = counter >= 0 ? inputs.counts[static_cast<size_t>(counter)] : 0;
        items.push_back({Item(text(item.textId), count), item.colour, kItemGap});
    }
    // Edition 3 drops the IO name even when it is enabled; edition 12 has no effect on it.
    if (!inputs.edition3 && inputs.ioNameEnabled && !inputs.ioName.empty())
        items.push_back({inputs.ioName, MakeColorRef(30, 201, 255), kIoNameGap});
    return items;
}

} // namespace event_pane
