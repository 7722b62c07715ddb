#include "tarvenor/tests/journey/operator_screen.h"

namespace journey {

namespace {

// The expander box of a tree item stands this far left of its label (the
// checkbox and the icon between them).
constexpr int kExpanderLeftOfLabel = 49;
// An empty cell's picture is black; the page between cells is not.
constexpr uint8_t kDark = 24;
constexpr int kMinCell = 60;
constexpr auto kFind = std::chrono::seconds(20);

} // namespace

bool OperatorScreen::ClickText(const std::string& words, const ScreenRect& region)
{
    const auto place = m_journey.WaitForText(words, region, kFind);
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

} // namespace journey
