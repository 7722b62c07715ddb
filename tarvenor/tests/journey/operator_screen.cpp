#include "tarvenor/tests/journey/operator_screen.h"

#include <chrono>
#include "testsupport/eventually.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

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
// The video page's toolbar: a row of picture buttons on a plain background.
constexpr ScreenRect kViewToolbar{kViewArea.x, kViewArea.y, kViewArea.width, 34};
// How long a hovered button's tooltip (a dark box below and right of the
// pointer) may take to show.
constexpr auto kTipShows = std::chrono::seconds(5);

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
        if (!Eventually([&] { return DarkShare(m_journey.Shot(tipCorner)) > 0.25; }, kTipShows))
            continue;
        const std::optional<Rgb> ground = CommonDark(m_journey.Shot(tipCorner));
        if (ground && TipReads(m_journey, m_journey.Shot({x - 20, y + 12, 320, 26}), *ground, tip))
            return button;
    }
    return std::nullopt;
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
