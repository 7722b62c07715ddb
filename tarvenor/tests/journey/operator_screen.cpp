#include "tarvenor/tests/journey/operator_screen.h"

#include "testsupport/eventually.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace journey {

namespace {

// The expander box of a tree item stands this far left of its label (the
// checkbox and the icon between them).
constexpr int kExpanderLeftOfLabel = 49;
constexpr int kCheckBoxLeftOfLabel = 32;
// An empty cell's ground is near black (the theme's empty-cell picture is a
// dark grey with a grey camera); the page between cells is light.
constexpr uint8_t kDark = 40;
constexpr int kMinCell = 60;
constexpr auto kFind = std::chrono::seconds(20);
// A strip one line of captions high, and its step down a region.
constexpr int kStripHeight = 20;
constexpr int kStripStep = 4;
// The video page's toolbar: a row of picture buttons on a plain background.
constexpr ScreenRect kViewToolbar{kViewArea.x, kViewArea.y, kViewArea.width, 34};
// How long a hovered button's tooltip (a dark box below and right of the
// pointer) may take to show.
constexpr auto kTipShows = std::chrono::seconds(5);
// The share of dark pixels in a button's tip corner while its tip shows.
constexpr double kTipCornerDark = 0.25;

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
    std::optional<ScreenRect> place;
    Eventually(
        [&] {
            // The strips of one shot are read together, the first that
            // shows the words wins.
            const ScreenImage shot = m_journey.Shot(region);
            std::vector<ScreenImage> strips;
            for (int top = 0; top + kStripHeight <= shot.Height(); top += kStripStep)
                strips.push_back(shot.Crop({0, top, shot.Width(), kStripHeight}));
            return (place = m_journey.Text().FindInAny(strips, words)).has_value();
        },
        kFind);
    return place;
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

bool OperatorScreen::TickTreeItem(const std::string& label)
{
    const auto item = TreeItem(label);
    if (!item)
        return false;
    m_journey.Input().Click(item->x - kCheckBoxLeftOfLabel, item->CentreY());
    return true;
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

std::vector<ScreenRect> FindEmptyCells(const ScreenImage& view)
{
    std::vector<ScreenRect> cells;
    const ScreenRect origin = view.Origin();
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
                cells.push_back({origin.x + left, origin.y + top, right - left, bottom - top});
    return cells;
}

const std::vector<ScreenRect>& OperatorScreen::Cells()
{
    if (m_cells.empty())
        m_cells = FindEmptyCells(m_journey.Shot(kViewArea));
    return m_cells;
}

namespace {

// Share of the picture's pixels darker than a light background.
double DarkShare(const ScreenImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            dark += c.r + c.g + c.b < 3 * 90 ? 1 : 0;
        }
    const int all = image.Width() * image.Height();
    return all > 0 ? static_cast<double>(dark) / all : 0.0;
}

// The most common dark colour of the picture (a tooltip's ground).
std::optional<Rgb> CommonDark(const ScreenImage& image)
{
    std::map<uint32_t, int> counts;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            if (c.r + c.g + c.b < 3 * 90)
                ++counts[(uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b];
        }
    if (counts.empty())
        return std::nullopt;
    const uint32_t common =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    return Rgb{static_cast<uint8_t>(common >> 16), static_cast<uint8_t>(common >> 8), static_cast<uint8_t>(common)};
}

// Whether the tooltip box of that ground colour in the picture shows the
// words: OCR reads the box alone, turned into dark words on a light ground.
bool TipReads(JourneyTest& journey, const ScreenImage& image, Rgb ground, const std::string& words)
{
    int left = image.Width(), right = 0, top = image.Height(), bottom = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.At(x, y) == ground) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (right <= left || bottom <= top)
        return false;
    ScreenImage box = image.Crop({left, top, right - left, bottom - top});
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x) {
            const Rgb c = box.At(x, y);
            box.Set(x, y, {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
                           static_cast<uint8_t>(255 - c.b)});
        }
    return journey.Text().Find(box, words).has_value();
}

} // namespace

std::optional<ScreenRect> OperatorScreen::ViewToolbarButton(const std::string& tip)
{
    // A button's columns differ from the toolbar's background (the most
    // common colour of each row) in most rows.
    constexpr int kMinButton = 8;
    constexpr int kUnlike = 30;
    const ScreenImage image = m_journey.Shot(kViewToolbar);
    std::vector<int> columns(static_cast<size_t>(image.Width()));
    for (int y = 0; y < image.Height(); ++y) {
        std::map<uint32_t, int> counts;
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            ++counts[(uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b];
        }
        const uint32_t common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                })->first;
        const Rgb background{static_cast<uint8_t>(common >> 16), static_cast<uint8_t>(common >> 8),
                             static_cast<uint8_t>(common)};
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            if (std::abs(c.r + c.g + c.b - background.r - background.g - background.b) > kUnlike)
                ++columns[static_cast<size_t>(x)];
        }
    }
    for (const auto& [left, right] : Runs(columns, image.Height() / 2)) {
        if (right - left < kMinButton)
            continue;
        const ScreenRect button{kViewToolbar.x + left, kViewToolbar.y, right - left, kViewToolbar.height};
        const int x = button.CentreX();
        const int y = button.CentreY();
        // The tip follows moves over the button, not a jump onto it.
        m_journey.Input().MoveTo(x - 2, y - 2);
        m_journey.Input().MoveTo(x, y);
        // Below the toolbar, above the cells' pictures.
        const ScreenRect tipCorner{x + 2, y + 12, 40, 26};
        if (!Eventually([&] { return DarkShare(m_journey.Shot(tipCorner)) > kTipCornerDark; }, kTipShows))
            continue;
        const std::optional<Rgb> ground = CommonDark(m_journey.Shot(tipCorner));
        if (ground && TipReads(m_journey, m_journey.Shot({x - 20, y + 12, 320, 26}), *ground, tip))
            return button;
        // Off the buttons until this tip is gone: one still shown where the
        // next button's tip goes would be read as that button's.
        m_journey.Input().MoveTo(kViewToolbar.x + kViewToolbar.width - 4, y);
        Eventually([&] { return DarkShare(m_journey.Shot(tipCorner)) <= kTipCornerDark; }, kTipShows);
    }
    return std::nullopt;
}

bool OperatorScreen::TipInAreaReads(const ScreenRect& area, const std::string& words)
{
    constexpr double kTipShare = 0.15;
    if (!Eventually([&] { return DarkShare(m_journey.Shot(area)) > kTipShare; }, kTipShows))
        return false;
    const ScreenImage shot = m_journey.Shot(area);
    const std::optional<Rgb> ground = CommonDark(shot);
    return ground && TipReads(m_journey, shot, *ground, words);
}

namespace {

// A menu's frame and the words at its edges: this far round what changed.
constexpr int kAroundChange = 4;

// The box of the pixels in which the two pictures of one place differ, in
// their own pixels; none when they are the same.
std::optional<ScreenRect> ChangedBox(const ScreenImage& before, const ScreenImage& after)
{
    if (before.Width() != after.Width() || before.Height() != after.Height())
        return ScreenRect{0, 0, after.Width(), after.Height()};
    int left = after.Width(), right = -1, top = after.Height(), bottom = -1;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (!(after.At(x, y) == before.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return ScreenRect{left - kAroundChange, top - kAroundChange, right - left + 1 + 2 * kAroundChange,
                      bottom - top + 1 + 2 * kAroundChange};
}

} // namespace

bool OperatorScreen::ChooseFromMenu(int x, int y, const std::string& entry)
{
    // The menu opens beside the pointer. What changed there since the click
    // is read, the menu and not the page around it, which may show the
    // entry's words itself.
    const ScreenRect near = ScreenRect{x - 400, y - 500, 900, 1000}.Within(m_journey.Display().Screen());
    const ScreenImage before = m_journey.Shot(near);
    m_journey.Input().RightClick(x, y);
    std::optional<ScreenRect> place;
    Eventually(
        [&] {
            const ScreenImage now = m_journey.Shot(near);
            const std::optional<ScreenRect> changed = ChangedBox(before, now);
            return changed && (place = m_journey.Text().Find(now.Crop(*changed), entry)).has_value();
        },
        kFind);
    if (!place)
        return false;
    m_journey.Input().Click(place->CentreX(), place->CentreY());
    return true;
}

namespace {

// Where a menu opening at a point is read: below and right of it.
constexpr int kMenuReach = 560;
// A submenu opens beside its entry, its first entry level with it.
constexpr int kSubmenuAbove = 16;
// Below the highlight of the entry the pointer rests on.
constexpr int kBelowEntry = 12;
constexpr auto kSubmenuShows = std::chrono::seconds(5);

// A window's edge: this many pixels of a column changed at least.
constexpr int kEdgePixels = 16;

// The leftmost column in which the two pictures of one place differ along
// an edge's length, not in a stray pixel or two.
std::optional<int> FirstChangedColumn(const ScreenImage& before, const ScreenImage& after)
{
    if (before.Width() != after.Width() || before.Height() != after.Height())
        return std::nullopt;
    for (int x = 0; x < after.Width(); ++x) {
        int changed = 0;
        for (int y = 0; y < after.Height(); ++y)
            changed += after.At(x, y) == before.At(x, y) ? 0 : 1;
        if (changed >= kEdgePixels)
            return x;
    }
    return std::nullopt;
}

} // namespace

bool OperatorScreen::ChooseFromMenuPath(int x, int y, const std::vector<std::string>& entries)
{
    if (entries.empty())
        return false;
    XInput& input = m_journey.Input();
    input.RightClick(x, y);
    ScreenRect menu{x - 8, y - 8, kMenuReach, kMenuReach};
    // Where a submenu is looked for again when it was not found at the edge
    // taken for its left side: vehicles moving on the map below can change
    // the screen there before the submenu shows.
    std::optional<ScreenRect> wider;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto entry = m_journey.WaitForText(entries[i], menu.Within(m_journey.Display().Screen()), kFind);
        if (!entry && wider)
            entry = m_journey.WaitForText(entries[i], wider->Within(m_journey.Display().Screen()), kFind);
        if (!entry)
            return false;
        if (i + 1 == entries.size()) {
            input.Click(entry->CentreX(), entry->CentreY());
            return true;
        }
        // A submenu opens while the pointer moves over its entry; a click
        // there would close it again. It shows right of its menu, which
        // stays as it was below the entry: its left edge is where that part
        // of the screen changes (the menu's arrows beside it mislead OCR).
        const ScreenRect screen = m_journey.Display().Screen();
        const ScreenRect below =
            ScreenRect{entry->Right(), entry->Bottom() + kBelowEntry, kMenuReach, kMenuReach}.Within(screen);
        const ScreenImage before = m_journey.Shot(below);
        input.MoveTo(entry->CentreX(), entry->CentreY());
        input.MoveTo(entry->CentreX() + 4, entry->CentreY());
        int left = below.x;
        // A busy machine can deliver the first moves before the menu takes
        // the pointer: the pointer keeps moving over the entry until the
        // submenu shows.
        int nudge = 0;
        const auto submenuShows = [&] {
            return Eventually(
                [&] {
                    const auto edge = FirstChangedColumn(before, m_journey.Shot(below));
                    if (edge)
                        left = below.x + *edge;
                    else if (++nudge % 20 == 0)
                        input.MoveTo(entry->CentreX() + (nudge % 40 == 0 ? 4 : 2), entry->CentreY());
                    return edge.has_value();
                },
                kSubmenuShows);
        };
        // Still none: the pointer leaves the entry for the next one and comes back.
        if (!submenuShows()) {
            input.MoveTo(entry->CentreX(), entry->Bottom() + entry->height);
            input.MoveTo(entry->CentreX(), entry->CentreY());
            submenuShows();
        }
        menu = {left, entry->y - kSubmenuAbove, kMenuReach, kMenuReach};
        wider = ScreenRect{below.x, menu.y, left - below.x + kMenuReach, kMenuReach};
    }
    return false;
}

} // namespace journey
