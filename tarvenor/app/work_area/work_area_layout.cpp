// The work area's placement rules.
#include "tarvenor/app/work_area/work_area_layout.h"

#include <algorithm>

namespace work_area_layout {

namespace {

// Right and bottom edges as the system counts them: one past the last pixel.
int Right(const wxRect& r) { return r.x + r.width; }
int Bottom(const wxRect& r) { return r.y + r.height; }

// Negative sizes become 0, so a client area narrower than the left column gives an empty pane
// rather than an inverted rectangle. The position is kept as given.
Slot Place(int x, int y, int width, int height, bool topLevel = false)
{
    Slot slot;
    slot.action = Slot::Action::Place;
    slot.rect = wxRect(x, y, std::max(0, width), std::max(0, height));
    slot.topLevel = topLevel;
    return slot;
}

Slot Hidden()
{
    Slot slot;
    slot.action = Slot::Action::Hide;
    return slot;
}

// Content::None falls into the default branch and would yield the setup slot, so callers test for
// None first.
Slot& SlotOf(Result& result, Content content)
{
    switch (content) {
    case Content::Preview:
        return result.preview;
    case Content::Map:
        return result.map;
    default:
        return result.setup;
    }
}

} // namespace

// Edition 18 is tested before edition 12 and wins when both are set; the configured width counts
// only without either.
int LeftWidth(const Inputs& in)
{
    if (in.edition18)
        return 285;
    if (in.edition12)
        return 300;
    return in.leftWidth;
}

// The gap after the left column is 5 pixels in edition 12 and 1 otherwise: a client at x 0 with
// width 245 starts its content at 246, and edition 12 starts it at 305.
int ContentLeft(const Inputs& in) { return in.client.x + LeftWidth(in) + (in.edition12 ? 5 : 1); }

int EventHeight(const Inputs& in)
{
    if (!in.hasEvent || !in.showRealRun)
        return 0;
    if (in.edition18 && in.layoutType == 6)
        return in.client.height / 4;
    return in.client.height * in.eventPercent / 100;
}

// A quarter of the content width, cut to whole pixels, but never under the minimum. A 1920-pixel
// client with content from 246 gives 418; a 1000-pixel one gives 188, which is raised to 284, or
// 310 in edition 18.
int SideWidth(const Inputs& in)
{
    const int side = static_cast<int>((Right(in.client) - ContentLeft(in)) * 0.25);
    return std::max(side, in.edition18 ? 310 : 284);
}

std::optional<wxRect> SecondMonitorRect(const std::vector<wxRect>& monitors, int primary, const int deflate[4])
{
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (static_cast<int>(i) == primary)
            continue;
        const wxRect& full = monitors[i];
        const int left = full.x + deflate[0];
        const int top = full.y + deflate[1];
        const int right = Right(full) - deflate[2];
        const int bottom = Bottom(full) - deflate[3];
        // Settings that eat up the whole width or height are ignored together, so the pane never
        // gets an empty rectangle there.
        if (right <= left || bottom <= top)
            return full;
        return wxRect(left, top, right - left, bottom - top);
    }
    return std::nullopt;
}

Result Layout(const Inputs& in)
{
    Result result;
    // The map container is enough; the preview slot may still be empty.
    if (!in.hasMap)
        return result;
    result.placed = true;
    const wxRect& c = in.client;
    const int width = LeftWidth(in);
    if (in.hasControl)
        result.control = Place(c.x, c.y, width, c.height);
    const int x = ContentLeft(in);
    const int right = Right(c);
    const int eventHeight = EventHeight(in);
    const bool eventShown = in.hasEvent && in.showRealRun;
    const int side = SideWidth(in);
    result.restoreCamPane = in.edition18;
    // The settings page is hidden by default; only the type 6 branch below replaces this.
    result.setup = Hidden();

    const int type = in.layoutType;
    int eventRight = right; // the event pane lies under the left content only
    const std::optional<wxRect> second =
        in.monitors.size() > 1 && in.multiScreen ? SecondMonitorRect(in.monitors, in.primaryMonitor, in.deflate)
                                                 : std::nullopt;
    // The secondary content stays None in this branch, so full screen later leaves the pane on the
    // second monitor alone.
    if (second) {
        const Slot full = Place(x, c.y, right - x, c.height - eventHeight);
        const Slot away = Place(second->x, second->y, second->width, second->height, true);
        if (type == 0 || type == 2) {
            result.map = away;
            result.preview = full;
            result.viewMode = 0;
            result.main = Content::Preview;
        } else if (type == 1 || type == 3) {
            result.preview = away;
            result.map = full;
            result.main = Content::Map;
        }
    } else if (type == 0) {
        result.viewMode = 0;
        result.preview = Place(x, c.y, right - x, c.height - eventHeight);
        result.map = Hidden();
        result.main = Content::Preview;
        result.secondary = Content::Map;
    } else if (type == 1) {
        result.map = Place(x, c.y, right - x, c.height - eventHeight);
        result.preview = Hidden();
        result.main = Content::Map;
        result.secondary = Content::Preview;
    } else if (type == 2 || (type != 3 && !in.showRealVideo)) {
        result.viewMode = 0;
        eventRight = right - side;
        result.preview = Place(x, c.y, eventRight - x, c.height - eventHeight);
        // The side pane takes the full client height; only the left content gives up room for the
        // event pane, which ends at eventRight.
        result.map = Place(eventRight, c.y, right - eventRight, c.height);
        result.main = Content::Preview;
        result.secondary = Content::Map;
    } else if (type == 3) {
        result.viewMode = 1;
        eventRight = right - side;
        result.map = Place(x, c.y, eventRight - x, c.height - eventHeight);
        result.preview = Place(eventRight, c.y, right - eventRight, c.height);
        result.main = Content::Map;
        result.secondary = Content::Preview;
    } else if (in.edition18 && type == 6) {
        result.expandDevPane = true;
        result.setup = Place(x, c.y, right - x, c.height - eventHeight);
        result.preview = Hidden();
        result.map = Hidden();
        result.main = Content::Setup;
    }

    if (eventShown) {
        // Measured up from the bottom edge, so it meets the content above: with height 800 and 25
        // percent the content ends at 600 and the event pane fills the last 200.
        result.event = Place(x, Bottom(c) - eventHeight, eventRight - x, eventHeight);
        result.eventMinHeight = c.height / 4;
        result.eventMaxHeight = c.height / 2;
    } else if (in.hasEvent) {
        result.event = Hidden();
    }

    // This must come after the normal placement, because it overrides those slots and needs main
    // and secondary already chosen.
    if (in.fullScreen && result.main != Content::None) {
        if (in.hasControl)
            result.control = Hidden();
        if (in.hasEvent)
            result.event = Hidden();
        if (result.secondary != Content::None)
            SlotOf(result, result.secondary) = Hidden();
        SlotOf(result, result.main) = Place(c.x, c.y, c.width, c.height);
    }
    return result;
}

DragResult EventPaneDrag(const DragInputs& in)
{
    DragResult result;
    result.eventPercent = in.eventPercent;
    // A work area with no height yet has no percentage to speak of.
    if (in.inLayout || !in.hasEvent || in.clientHeight <= 0)
        return result;
    // Integer division rounds down, so 249 of 1000 pixels counts as 24 percent.
    const int percent = in.eventHeight * 100 / in.clientHeight;
    if (percent == in.eventPercent || percent < 22 || percent > 50)
        return result;
    // From 22 to 24 percent the content still follows the drag but the stored value stays: 230 of
    // 1000 gives a content height of 770 and leaves a stored 25 as it was.
    if (percent >= 25)
        result.eventPercent = percent;
    if (in.layoutType == 0 || in.layoutType == 2)
        result.content = Content::Preview;
    else if (in.layoutType == 1 || in.layoutType == 3)
        result.content = Content::Map;
    else if (in.layoutType == 6 && in.edition18)
        result.content = Content::Setup;
    result.resize = result.content != Content::None;
    result.contentHeight = in.clientHeight - in.eventHeight;
    return result;
}

NavResult NavLayout(const NavInputs& in)
{
    NavResult result;
    const wxRect& c = in.client;
    const int bottom = Bottom(c);
    const int inset = in.edition12 ? 6 : 0;
    int devBottom = 0;
    if (in.expanded) {
        const int height = in.edition18 ? 235 : in.edition12 ? 244 : 204;
        // Each set flag counts as one tool. With a bottom of 800 and no special edition, one tool
        // puts the split at 618, two or more at 596.
        const int tools = int(in.devStatus) + int(in.ptz) + int(in.colour) + int(in.voice) + int(in.edition11) +
                          int(in.edition3);
        // One tool needs no tab strip: the tree takes its 22 pixels.
        devBottom = bottom - height + (tools == 1 ? 22 : 0);
        result.showCam = true;
    } else {
        // Collapsed, only a strip is left below the device pane. Editions 12 and 18 set its height
        // whatever the tool flags say, and 18 is applied last, so it wins.
        int strip = in.devStatus || in.ptz || in.colour || in.voice || in.edition11 ? 21 : 0;
        if (in.edition12)
            strip = 41;
        if (in.edition18)
            strip = 34;
        devBottom = bottom - strip;
    }
    // A container shorter than the lower part would give a negative split. The device pane starts
    // at y 0, so this value is also its height.
    devBottom = std::max(devBottom, 0);
    result.dev = wxRect(c.x + inset, 0, std::max(0, c.width - 2 * inset), devBottom);
    // The inset moves the camera pane up without shrinking it: in edition 12 it starts 6 pixels
    // above the split and ends 6 above the bottom.
    const int camTop = devBottom - inset;
    result.cam = wxRect(c.x + inset, camTop, std::max(0, c.width - 2 * inset), std::max(0, bottom - inset - camTop));
    return result;
}

} // namespace work_area_layout
