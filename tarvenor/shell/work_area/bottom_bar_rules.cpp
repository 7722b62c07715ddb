// The bottom bar's toggles and placement.
#include "tarvenor/shell/work_area/bottom_bar_rules.h"

namespace bottom_bar_rules {

namespace {

// In these pairs index 0 is the normal image and index 1 the hover image, the order Look reads
// them in.
constexpr const char* kHideDown[2] = {"btn_hide_down_normal.jpg", "btn_hide_down_over.jpg"};
constexpr const char* kShowDown[2] = {"btn_show_down_normal.jpg", "btn_show_down_over.jpg"};
constexpr const char* kHideRight[2] = {"btn_hide_right_normal.jpg", "btn_hide_right_over.jpg"};
constexpr const char* kShowRight[2] = {"btn_show_right_normal.jpg", "btn_show_right_over.jpg"};

ButtonLook Look(const char* const (&images)[2], int tipId, const wchar_t* tipText = L"")
{
    ButtonLook look;
    look.shown = true;
    look.normal = images[0];
    look.hover = images[1];
    look.tipId = tipId;
    look.tipText = tipText;
    return look;
}

bool IsRealTimeType(int type) { return type >= 0 && type <= 3; }

} // namespace

ButtonLook CamPaneButton(const Inputs& in)
{
    if (IsRealTimeType(in.layoutType) && in.anyCameraTool)
        return in.paneNavShown ? Look(kHideDown, 19987) : Look(kShowDown, 19986);
    // The track page shows this button just when the server level and the provincial standard both
    // allow it. Its tip is given as text, with tip id 0.
    if (in.layoutType == kTrackPage && in.serverLevel >= kMinServerLevel && in.provincialStandard) {
        ButtonLook look = in.validityShown ? Look(kHideDown, 0, L"隐藏有效性分析窗口")
                                           : Look(kShowDown, 0, L"显示有效性分析窗口");
        look.takesFocus = true;
        return look;
    }
    return {};
}

ButtonLook EventPaneButton(const Inputs& in)
{
    const int type = in.layoutType;
    if (!(IsRealTimeType(type) || type == kTrackPage || type == kEdition18Layout))
        return {};
    // The track page follows its own panel flag; the real-time types and the edition 18 layout
    // share showRealRun.
    const bool panelShown = type == kTrackPage ? in.trackInfoShown : in.showRealRun;
    return panelShown ? Look(kHideDown, 19990) : Look(kShowDown, 19991);
}

ButtonLook SplitButton(const Inputs& in)
{
    const int type = in.layoutType;
    if (type == kTrackPage && in.lostAndFound && in.trackMapAllowed) {
        ButtonLook look = in.lostAndFoundShown ? Look(kHideRight, 19988) : Look(kShowRight, 19989);
        look.takesFocus = true;
        return look;
    }
    if (!IsRealTimeType(type))
        return {};
    // Types 0 and 1 offer to show the right side, 2 and 3 to hide it, matching the pairs in
    // SplitToggledType.
    ButtonLook look = type <= 1 ? Look(kShowRight, 19989) : Look(kHideRight, 19988);
    // With either the map or the video not allowed there is nothing to switch between; the button
    // is hidden but keeps its images and tip.
    if (!in.realMapAllowed || !in.realVideoAllowed)
        look.shown = false;
    return look;
}

// Swaps 0 with 2 and 1 with 3, so toggling twice returns to the start. Other types have no
// counterpart and give no value.
std::optional<int> SplitToggledType(int type)
{
    switch (type) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    default: return std::nullopt;
    }
}

bool RealBottomShown(bool shield506, bool edition12) { return !shield506 && !edition12; }

// For a client 1000 wide at x 0, split sits at 950, eventPane at 640 and spare at 500, while
// realBottom runs from 70 to 630. The 440 taken off its width is the 70 on the left, the 360
// reserved for eventPane and a gap of 10, so these offsets must change together.
Places PlaceControls(const wxRect& client)
{
    const int cx = client.width;
    Places places;
    places.camPane = wxPoint(50, 5);
    places.split = wxPoint(cx - 50, 5);
    places.eventPane = wxPoint(cx - 360, 5);
    places.spare = wxPoint(cx / 2, 5);
    places.realBottom = wxRect(client.x + 70, client.y, client.width - 440, client.height);
    return places;
}

} // namespace bottom_bar_rules
