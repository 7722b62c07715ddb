// The settings container's geometry and selection decisions.
#include "tarvenor/shell/settings/settings_container_rules.h"

#include "tarvenor/shell/settings/settings_page.h"

#include <algorithm>

namespace settings_container_rules {

std::optional<int> IndexOfTabId(int id)
{
    // Served ids run from 61000 to 61020: 61020 gives index 20, 61021 gives none.
    if (id < kFirstTabId || id >= kFirstTabId + kServedTabs)
        return std::nullopt;
    return id - kFirstTabId;
}

std::vector<wxRect> StackTabs(const std::vector<wxSize>& buttonSizes)
{
    std::vector<wxRect> rects;
    int y = 0;
    for (const wxSize& size : buttonSizes) {
        rects.emplace_back(0, y, size.x, size.y);
        // Heights of 30, 40 and 30 put the buttons at y 0, 30 and 70; widths may differ.
        y += size.y;
    }
    return rects;
}

Placement LayoutFill(const wxSize& parentClient, int stripWidth)
{
    Placement p;
    p.container = wxRect(0, 0, parentClient.x, parentClient.y);
    // The strip stops 2 pixels short of the pages: in a parent 800 wide with stripWidth 100 it is
    // 98 wide and the pages take 700 from x 100. Widths never go below zero in a narrow parent.
    p.strip = wxRect(0, 0, std::max(0, stripWidth - 2), parentClient.y);
    p.pages = wxRect(stripWidth, 0, std::max(0, parentClient.x - stripWidth), parentClient.y);
    return p;
}

Placement LayoutPopup(const wxSize& parentClient, int stripWidth)
{
    Placement p;
    // For a parent of 500 x 400 and stripWidth 100 the container is (2, 31, 496, 367). Strip and
    // pages take their height from the parent, 372, and the pages are 396 wide.
    p.container = wxRect(2, 31, std::max(0, parentClient.x - 4), std::max(0, parentClient.y - 33));
    const int height = std::max(0, parentClient.y - 28);
    p.strip = wxRect(0, 0, std::max(0, stripWidth - 2), height);
    p.pages = wxRect(stripWidth, 0, std::max(0, p.container.width - stripWidth), height);
    return p;
}

wxRect PopupHostContainer(const wxSize& client)
{
    return wxRect(1, 28, std::max(0, client.x - 2), std::max(0, client.y - 36));
}

wxPoint SaveButtonPosition(const wxSize& page, const wxSize& button, int right, int bottom)
{
    // Nothing is clamped: a page smaller than button plus margin gives negative coordinates.
    return wxPoint(page.x - right - button.x, page.y - bottom - button.y);
}

OnShown WhenShown(int templateId)
{
    switch (templateId) {
    case settings_msg::kTemplateShield: return OnShown::PostShieldShown;
    case settings_msg::kTemplateOil: return OnShown::SendOilShown;
    case settings_msg::kTemplateSysVideo: return OnShown::PostVideoShown;
    default: return OnShown::Nothing;
    }
}

} // namespace settings_container_rules
