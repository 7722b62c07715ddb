#include "tarvenor/tests/journey/operator_screen.h"

#include <chrono>

namespace journey {

namespace {

// The expander box of a tree item stands this far left of its label (the
// checkbox and the icon between them).
constexpr int kExpanderLeftOfLabel = 49;
// An empty cell's picture is black; the page between cells is not.
constexpr uint8_t kDark = 24;
constexpr int kMinCell = 60;
constexpr auto kFind = std::chrono::seconds(20);
// A strip one line of captions high, and its step down a region.
constexpr int kStripHeight = 20;
constexpr int kStripStep = 4;

} // namespace

bool OperatorScreen::ClickText(const std::string& words, const ScreenRect& region)
{
    const auto place = m_journey.WaitForText(words, region, kFind);
    if (!place)
        return false;
    m_journey.Input().Click(place->CentreX(), place->CentreY());
    return true;
}

std::optional<ScreenRect> OperatorScreen::TextInStrips(const std::string& words, const ScreenRect& region)
{
    const auto end = std::chrono::steady_clock::now() + kFind;
    do {
        const ScreenImage shot = m_journey.Shot(region);
        for (int top = 0; top + kStripHeight <= shot.Height(); top += kStripStep)
            if (const auto place = m_journey.Text().Find(shot.Crop({0, top, shot.Width(), kStripHeight}), words))
                return place;
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

bool OperatorScreen::ClickTextInStrips(const std::string& words, const ScreenRect& region)
{
    const auto place = TextInStrips(words, region);
    if (!place)
        return false;
    m_journey.Input().Click(place->CentreX(), place->CentreY());
    return true;
}

bool OperatorScreen::OpenPage(const std::string& name)
{
    return ClickText(name, kTopBar);
}

std::optional<ScreenRect> OperatorScreen::TreeItem(const std::string& label)
{
    return m_journey.WaitForText(label, kTreeArea, kFind);
}

bool OperatorScreen::ExpandVehicle(const std::string& vehicle)
{
    const auto item = TreeItem(vehicle);
    if (!item)
        return false;
    m_journey.Input().Click(item->x - kExpanderLeftOfLabel, item->CentreY());
    // Its channels show below it.
    return m_journey.WaitForText("CH1", {item->x, item->y, 200, 120}, kFind).has_value();
}

namespace {

// Runs of indices whose count passes the threshold: [begin, end) pairs.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& counts, int threshold)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
        if (counts[static_cast<size_t>(i)] < threshold)
            continue;
        if (!runs.empty() && runs.back().second == i)
            ++runs.back().second;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

} // namespace

const std::vector<ScreenRect>& OperatorScreen::Cells()
{
    if (!m_cells.empty())
        return m_cells;
    const ScreenImage view = m_journey.Shot(kViewArea);
    std::vector<int> columns(static_cast<size_t>(view.Width())), rows(static_cast<size_t>(view.Height()));
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            const Rgb c = view.At(x, y);
            if (c.r < kDark && c.g < kDark && c.b < kDark) {
                ++columns[static_cast<size_t>(x)];
                ++rows[static_cast<size_t>(y)];
            }
        }
    // A cell's picture is dark across a good part of the view.
    for (const auto& [top, bottom] : Runs(rows, view.Width() / 2))
        for (const auto& [left, right] : Runs(columns, view.Height() / 2))
            if (right - left > kMinCell && bottom - top > kMinCell)
                m_cells.push_back({kViewArea.x + left, kViewArea.y + top, right - left, bottom - top});
    return m_cells;
}

bool OperatorScreen::ChooseFromMenu(int x, int y, const std::string& entry)
{
    m_journey.Input().RightClick(x, y);
    // The menu opens beside the pointer.
    const ScreenRect near{x - 400, y - 500, 900, 1000};
    return ClickText(entry, near.Within(m_journey.Display().Screen()));
}

bool OperatorScreen::ChooseFromSubmenus(int x, int y, const std::vector<std::string>& entries)
{
    m_journey.Input().RightClick(x, y);
    // The menu opens beside the pointer; a submenu opens right of its menu,
    // whose entries all begin at its caption's left: right of the caption's
    // end no entry of the menu itself begins.
    // A submenu opens while the pointer rests on its caption.
    ScreenRect near{x - 400, y - 500, 900, 1000};
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto place = m_journey.WaitForText(entries[i], near.Within(m_journey.Display().Screen()), kFind);
        if (!place)
            return false;
        if (i + 1 < entries.size())
            m_journey.Input().MoveTo(place->CentreX(), place->CentreY());
        else
            m_journey.Input().Click(place->CentreX(), place->CentreY());
        near = {place->Right() + 1, place->y - 500, 700, 1000};
    }
    return true;
}

} // namespace journey
