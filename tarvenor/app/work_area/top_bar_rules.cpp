// The top bar's rules apart from pixels.
#include "tarvenor/app/work_area/top_bar_rules.h"

#include "controls/layout/monitors.h"

#include <algorithm>
#include <climits>

namespace top_bar_rules {

namespace {

// Decides what the top bar shows and what its commands mean, from the edition bits, rights and
// rectangles passed in; it moves no window itself. The look functions give picture names, captions
// and colours, the placement functions give ids with positions, and ResolveCommand turns a button
// or menu id into a CommandAction for the caller to carry out. ToggleMaximize combines two of the
// helpers, NearestMonitor for the target and MaximizeLook for the button. No state is kept here,
// so the caller holds the current layout and the maximised state.
constexpr COLORREF kWhite = MakeColorRef(255, 255, 255);
constexpr COLORREF kBlack = MakeColorRef(0, 0, 0);

// Language texts of the buttons.
constexpr int kTextMap = 69309;
constexpr int kTextVideo = 69310;
constexpr int kTextRecord = 69311;
constexpr int kTextTrack = 69301;
constexpr int kTextTrackEdition18 = 81011;
constexpr int kTextOther = 69313;
constexpr int kTipRelogin = 69304;
constexpr int kTipMinimize = 69305;
constexpr int kTipRestore = 69316;
constexpr int kTipMaximize = 69315;
constexpr int kTipExit = 69306;
constexpr int kTextExtraPage = 39001;

bool IsModuleButton(int id)
{
    return id == IDC_MAP || id == IDC_VIDEO || id == IDC_RECORD || id == IDC_TRACK || id == IDC_OTHER;
}

// Windows rectangle corners: (right, bottom) lies just outside the rectangle.
bool Inside(const wxRect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

wxRect FromCorners(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }

} // namespace

ButtonLook LookOf(int id, const Edition& e)
{
    ButtonLook look;
    switch (id) {
    case IDC_MAP:
        look = {"top_tag_btn_map.jpg", "top_tag_btn_map_over.jpg", kTextMap};
        // Edition 11 uses a fixed caption in place of the language text; textId is cleared so that
        // only one of the two is set.
        if (e.Has(11))
            look.textId = 0, look.fixedText = L"定位跟踪";
        break;
    case IDC_VIDEO: look = {"top_tag_btn_video.jpg", "top_tag_btn_video_over.jpg", kTextVideo}; break;
    case IDC_RECORD:
        look = e.Has(18) ? ButtonLook{"top_tag_btn_system.jpg", "top_tag_btn_system_over.jpg", kTextRecord}
                         : ButtonLook{"top_tag_btn_record.jpg", "top_tag_btn_record_over.jpg", kTextRecord};
        break;
    case IDC_TRACK:
        look = {"top_tag_btn_track_back.jpg", "top_tag_btn_track_back_over.jpg",
                e.Has(18) ? kTextTrackEdition18 : kTextTrack};
        break;
    case IDC_OTHER:
        look = e.Has(10) ? ButtonLook{"top_tag_btn_other-1.jpg", "top_tag_btn_other_over-1.jpg", kTextOther}
                         : ButtonLook{"top_tag_btn_other.jpg", "top_tag_btn_other_over.jpg", kTextOther};
        if (e.Has(11))
            look.textId = 0, look.fixedText = L"电子围栏";
        break;
    // The cases from here on return at once and skip the edition 15 step after the switch. Only
    // the five module buttons above break out and reach it.
    case IDC_RELOGIN: return {"top_tag_btn_reboot.jpg", "top_tag_btn_reboot_over.jpg", kTipRelogin};
    case IDC_MINIMIZE: return {"top_tag_btn_min.jpg", "top_tag_btn_min_over.jpg", kTipMinimize};
    // This look assumes a maximised window; ToggleMaximize delivers the matching pair at each
    // later change.
    case IDC_MAXIMIZE: return MaximizeLook(true);
    case IDC_EXIT:
        return e.Has(18) ? ButtonLook{"top_tag_quib_btn_exit.jpg", "top_tag_quib_btn_exit_over.jpg", kTipExit}
                         : ButtonLook{"top_tag_btn_exit.jpg", "top_tag_btn_exit_over.jpg", kTipExit};
    // The five menu buttons share one pair of pictures and differ only in their language text.
    case IDC_MENU_SYSTEM: return {"top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33001};
    case IDC_MENU_VIEW: return {"top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33003};
    case IDC_MENU_SETTINGS: return {"top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33008};
    case IDC_MENU_HELP: return {"top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33019};
    case IDC_MENU_PLATFORM: return {"top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", 33000};
    default: return look;
    }
    // Edition 15: the module buttons are pictures only.
    if (e.Has(15) && IsModuleButton(id))
        look.textId = 0, look.fixedText = nullptr;
    return look;
}

bool HasExtraPageButton(const Edition& e) { return e.Has(12) || e.Has(18); }

ButtonLook ExtraPageButtonLook(const Edition& e)
{
    if (e.Has(12))
        return {"top_tag_btn_bus_mgr.jpg", "top_tag_btn_bus_mgr_over.jpg", kTextExtraPage};
    // Any edition without bit 12 ends here, so HasExtraPageButton has to be asked first whether
    // there is such a button.
    return {"top_tag_btn_system.jpg", "top_tag_btn_system_over.jpg", kTextExtraPage};
}

CaptionLook ModuleCaptionLook(const Edition& e)
{
    CaptionLook look;
    look.x = 50;
    // The order of these tests is the precedence between edition bits. Bit 25 without Sub0 does
    // not match and falls through to the later ones, and bits 18 and 12 together give the look of
    // 18.
    if (e.Has(25) && e.Sub0()) {
        look.x = 37;
        look.normalIsUi = look.hoverIsUi = false;
        look.normal = look.hover = kWhite;
    } else if (e.Has(26)) {
        look.normalIsUi = look.hoverIsUi = false;
        look.normal = kWhite;
        look.hover = MakeColorRef(24, 161, 133);
    } else if (e.Has(18)) {
        look.x = 40;
        look.bold = false;
        look.normalIsUi = look.hoverIsUi = false;
        look.normal = kWhite;
        look.hover = e.Sub0() ? MakeColorRef(255, 127, 42) : MakeColorRef(243, 250, 51);
    } else if (e.Has(12)) {
        // Only the position changes in this branch; the colours stay at the defaults of
        // CaptionLook.
        look.x = -1;
        look.y = 50;
    }
    return look;
}

MenuCaptionLook MenuButtonCaptionLook(const Edition& e)
{
    MenuCaptionLook look;
    look.ownFont = e.Has(15);
    // With these bits the caption is white at rest and under the pointer, so hovering does not
    // change its colour.
    look.normal = (e.Has(15) || (e.Has(25) && e.Sub0())) ? kWhite : kBlack;
    look.hover = kWhite;
    return look;
}

bool MenuButtonHiddenAtStart(int id, const Edition& e)
{
    // Hidden in every edition; the other three menu buttons depend on bits 12 and 18.
    if (id == IDC_MENU_HELP || id == IDC_MENU_PLATFORM)
        return true;
    if (e.Has(12) || e.Has(18))
        return id == IDC_MENU_SETTINGS || id == IDC_MENU_SYSTEM || id == IDC_MENU_VIEW;
    return false;
}

int GetBarHeight(const Edition& e)
{
    // Bit 3 is tested first, so 3 and 25 together give 56.
    if (e.Has(3))
        return 56;
    if (e.Has(25))
        return 54;
    return 68;
}

// Collects the ids that the rights allow in display order, then lays them out as one row of
// equally wide buttons. Direction 0 starts the row at the left, 2 ends it at the right and any
// other value centres it.
RowPlacement PlaceModuleRow(const RowInputs& in)
{
    const Edition& e = in.edition;
    const Rights& r = in.rights;
    int gap = e.Has(15) ? 12 : 6;
    int top = 9;
    if (e.Has(18)) {
        gap = e.Sub0() ? 0 : 1;
        top = e.Sub0() ? 0 : 48;
    }
    // Tested last, so edition 25 overrides the gap and top chosen for 15 and 18.
    if (e.Has(25))
        gap = 0, top = 0;

    std::vector<int> ids;
    if (e.Has(18)) {
        if (r.realVideo)
            ids.push_back(IDC_VIDEO);
        if (r.mapButton)
            ids.push_back(IDC_MAP);
    } else {
        if (r.mapButton)
            ids.push_back(IDC_MAP);
        if (r.realVideo)
            ids.push_back(IDC_VIDEO);
    }
    if (r.track)
        ids.push_back(IDC_TRACK);
    if (r.playback)
        ids.push_back(IDC_RECORD);
    // Page buttons get consecutive ids, which ResolveCommand turns back into a page index. Their
    // number has to stay within IDC_PAGE_FIRST to IDC_PAGE_LAST.
    if (r.report)
        for (int i = 0; i < in.pageButtons; ++i)
            ids.push_back(IDC_PAGE_FIRST + i);
    // Edition 18 has no other button at all (hidden when the bar starts).
    if (!r.shield504 && !e.Has(18))
        ids.push_back(IDC_OTHER);

    // With no button allowed n is 0, the loop below adds nothing and x has no effect.
    const int n = static_cast<int>(ids.size());
    const int width = in.button.x;
    const wxRect& c = in.client;
    int x = 0;
    if (in.direction == 0)
        x = (e.Has(15) && !in.maximized) ? 180 : c.x + in.margin;
    else if (in.direction == 2)
        x = c.GetRight() + 1 - (n - 1) * gap - n * width - in.margin;
    else
        x = (c.GetRight() + 1 - (n - 1) * gap - n * width - c.x) / 2;

    RowPlacement placement;
    for (int i = 0; i < n; ++i)
        placement.shown.push_back({ids[i], wxPoint(x + i * (width + gap), top)});
    // The places are filled in for edition 3 as well; only this flag says that the row is hidden.
    placement.rowHidden = e.Has(3);
    return placement;
}

WindowButtonPlaces PlaceWindowButtons(const Edition& e, const wxRect& c, wxSize w, wxSize relogin, bool scrollText)
{
    WindowButtonPlaces p;
    const int right = c.GetRight() + 1;
    // Has to come before the plain edition 18 test, which would match too. Here the relogin button
    // takes the size of the window buttons, and the four stand side by side up to the right edge.
    if (e.Has(18) && e.Sub0()) {
        p.relogin = wxRect(wxPoint(right - 4 * w.x, 0), w);
        p.minimize = wxRect(wxPoint(right - 3 * w.x, 0), w);
        p.maximize = wxRect(wxPoint(right - 2 * w.x, 0), w);
        p.exit = wxRect(wxPoint(right - w.x, 0), w);
    } else if (e.Has(18)) {
        // In this layout relogin has a fixed place of its own, apart from the three buttons at the
        // right edge.
        p.relogin = wxRect(wxPoint(260, 65), relogin);
        p.minimize = wxRect(wxPoint(right - 3 * w.x, 48), w);
        p.maximize = wxRect(wxPoint(right - 2 * w.x, 48), w);
        p.exit = wxRect(wxPoint(right - w.x, 48), w);
    } else {
        // The steps are a fixed 18 pixels whatever the button size: with right at 1000 the four
        // start at 928, 946, 964 and 982.
        p.relogin = wxRect(wxPoint(right - 72, 4), relogin);
        p.minimize = wxRect(wxPoint(right - 54, 4), w);
        p.maximize = wxRect(wxPoint(right - 36, 4), w);
        p.exit = wxRect(wxPoint(right - 18, 4), w);
        if (scrollText)
            p.scrollText = wxRect(right - 360, 24, relogin.x + 200, relogin.y + 5);
    }
    return p;
}

std::vector<RowPlace> PlaceMenuButtons(const wxRect& relogin, const std::vector<std::pair<int, wxSize>>& visible)
{
    // The first loop moves x left by all widths, the second hands out places from left to right,
    // so the last button ends 6 pixels before relogin. With relogin at 900 and widths 60 and 50
    // they start at 784 and 844 and end at 894.
    int x = relogin.x - 6;
    for (const auto& [id, size] : visible)
        x -= size.x;
    std::vector<RowPlace> places;
    for (const auto& [id, size] : visible) {
        places.push_back({id, wxPoint(x, relogin.y)});
        x += size.x;
    }
    return places;
}

std::vector<int> CheckedButtons(int type, int subType, const Edition& e)
{
    switch (type) {
    case kLayoutVideo:
    case kLayoutVideoMap: return {IDC_VIDEO};
    case kLayoutMap:
    case kLayoutMapVideo: return {IDC_MAP};
    case kLayoutTrack: return {IDC_TRACK};
    case kLayoutRecordSearch:
        // Edition 18 marks two buttons for this one layout.
        if (e.Has(18))
            return {IDC_RECORD, IDC_TRACK};
        return {IDC_RECORD};
    case kLayoutEdition18Page:
    case kLayoutPagePlugin:
        // A subType outside the range of page buttons checks nothing, so no id past IDC_PAGE_LAST
        // is returned.
        if (subType >= 0 && subType <= IDC_PAGE_LAST - IDC_PAGE_FIRST)
            return {IDC_PAGE_FIRST + subType};
        return {};
    default: return {};
    }
}

bool LayoutChanges(int curType, int curSub, int type, int subType)
{
    // subType counts for page plug-ins only; in any other layout the same type with another
    // subType is no change.
    return type != curType || (type == kLayoutPagePlugin && subType != curSub);
}

// Module buttons resolve through the number of a menu command, so both share the same rights
// tests. The numbered commands do not call back, so the recursion ends after one step. A default
// CommandAction answers unknown ids and commands that the rights refuse.
CommandAction ResolveCommand(int id, const CommandInputs& in)
{
    using A = CommandAction;
    const Rights& r = in.rights;
    const auto switchTo = [](int type, int sub = 0) { return A{A::kSwitch, type, sub}; };
    // Differs from switchTo in also putting the type into writeLayout.
    const auto switchWrite = [](int type) {
        A a{A::kSwitch, type, 0};
        a.writeLayout = type;
        return a;
    };
    // These ids carry the page index directly: 40003 switches to page 3. pluginCount is not
    // consulted.
    if (id >= 40000 && id <= 40010)
        return switchTo(kLayoutPagePlugin, id - 40000);
    if (id >= IDC_PAGE_FIRST && id <= IDC_PAGE_LAST) {
        const int i = id - IDC_PAGE_FIRST;
        // Plug-in pages come first, so with 3 plug-ins the indices 0 to 2 are theirs and 3 is the
        // extra button. Bit 12 wins over 18, as in ExtraPageButtonLook.
        const bool extra = i >= in.pluginCount;
        if (in.edition.Has(12) && extra)
            return A{A::kSystemSettings};
        if (in.edition.Has(18) && extra)
            return switchTo(kLayoutEdition18Page, i);
        return switchTo(kLayoutPagePlugin, i);
    }
    switch (id) {
    case IDC_MAP:
        // Without the map right this button leads to the video layout. With it, 32772 gives map
        // with video and sets writeLayout, while 32774 gives the map alone and leaves writeLayout
        // unset.
        if (!r.mapButton)
            return ResolveCommand(32776, in);
        return ResolveCommand(r.realVideo ? 32772 : 32774, in);
    // With the map right but no video right 32828 does nothing; without the map right 32776 gives
    // the plain video layout.
    case IDC_VIDEO: return ResolveCommand(r.mapButton ? 32828 : 32776, in);
    case IDC_RECORD: return ResolveCommand(32939, in);
    case IDC_TRACK: return ResolveCommand(32937, in);
    case IDC_OTHER: return A{A::kLauncher};
    case IDC_RELOGIN: return A{in.edition.Has(18) ? A::kSystemMenuAtCursor : A::kAskRestart};
    case IDC_MINIMIZE: return A{A::kMinimize};
    case IDC_MAXIMIZE: return A{A::kToggleMaximize};
    case IDC_EXIT:
    case 32872: return A{A::kConfirmExit};
    case 32917: return A{A::kAskRestart};
    case 32910: return A{A::kChangePassword};
    case 57664: return A{A::kAbout};
    case 32774: return r.mapButton ? switchTo(kLayoutMap) : A();
    // Lacking both rights still gives the video layout; only the map right without the video right
    // refuses it.
    case 32776: return (r.realVideo || !r.mapButton) ? switchTo(kLayoutVideo) : A();
    case 32772:
        if (!r.mapButton)
            return A();
        return switchWrite(r.realVideo ? kLayoutMapVideo : kLayoutMap);
    case 32828:
        if (r.realVideo)
            return switchWrite(r.mapButton ? kLayoutVideoMap : kLayoutVideo);
        return r.mapButton ? A() : switchWrite(kLayoutVideo);
    case 32937: return r.track ? switchTo(kLayoutTrack) : A();
    // Edition 18 needs no playback right here, although PlaceModuleRow asks for it before showing
    // the record button.
    case 32939: return (in.edition.Has(18) || r.playback) ? switchTo(kLayoutRecordSearch) : A();
    case 32940: return r.report ? switchTo(kLayoutPagePlugin, 0) : A();
    case 32906: return A{A::kFullScreen};
    case 32908: return A{A::kSystemSettings};
    case 33029: return A{A::kLogoSetup};
    case 33041: return A{A::kHotKeySettings};
    case 33253: return A{A::kPlatformRequest, 0, 0, 6};
    case 33254: return A{A::kPlatformRequest, 0, 0, 7};
    case 33255: return A{A::kPlatformRequest, 0, 0, 8};
    case 32887: return A{A::kRecordSettings};
    // One kind of action serves all these windows, so the command id travels along to tell them
    // apart.
    case 32871: case 32938: case 32998: case 33023: case 33309: case 33317:
    case 33329: case 33337: case 33347: case 33354: case 32806: case 33377: case 33393:
        return A{A::kOtherWindow, 0, 0, id};
    default: return A();
    }
}

std::optional<wxRect> NearestMonitor(const std::vector<wxRect>& monitors, const wxRect& rect)
{
    const int index = MonitorNearest(monitors, rect);
    // A negative index means no monitor; cast to size_t it would become a huge index.
    if (index < 0)
        return std::nullopt;
    return monitors[static_cast<size_t>(index)];
}

ButtonLook MaximizeLook(bool maximized)
{
    if (maximized)
        return {"top_tag_btn_reposition_normal.jpg", "top_tag_btn_reposition_normal_over.jpg", kTipRestore};
    return {"top_tag_btn_reposition_max.jpg", "top_tag_btn_reposition_max_over.jpg", kTipMaximize};
}

// Restoring moves the frame to the saved rectangle, maximising saves the current one. The caller
// has to keep maximized and restore from the result and pass them in at the next call, or the old
// place is lost.
MaximizeResult ToggleMaximize(const MaximizeInputs& in)
{
    MaximizeResult result;
    if (in.maximized) {
        result.maximized = false;
        result.restore = in.restore;
        const auto monitor = NearestMonitor(in.monitors, in.restore);
        // The saved rectangle stays if its top left or bottom right corner is on the nearest
        // monitor; it is replaced only when both are outside. Inside excludes the far edges, so x
        // 1920 is already outside a monitor that spans 0 to 1920.
        const wxRect& r = in.restore;
        if (!monitor) {
            // Without a monitor the full system size serves: 1920 x 1080 gives 1440 x 720 at (240,
            // 180).
            const int w = in.systemFull.x, h = in.systemFull.y;
            result.restore = FromCorners(w / 8, h / 6, w - w / 8, h - h / 6);
        } else if (!Inside(*monitor, r.x, r.y) && !Inside(*monitor, r.x + r.width, r.y + r.height)) {
            // Margins inside the monitor found, wherever it lies on the
            // virtual screen, so the window lands on it.
            const wxRect& m = *monitor;
            // A monitor of 1600 x 900 at (1920, 0) gives 1200 x 600 at (2120, 150).
            result.restore = FromCorners(m.x + m.width / 8, m.y + m.height / 6, m.x + m.width - m.width / 8,
                                         m.y + m.height - m.height / 6);
        }
        result.moveTo = result.restore;
    } else {
        result.maximized = true;
        result.restore = in.current;
        // A single monitor is filled only up to its work area, while with several the whole
        // nearest monitor is used. If none is found, moveTo keeps its default.
        if (in.monitors.size() < 2)
            result.moveTo = in.workArea;
        else if (const auto monitor = NearestMonitor(in.monitors, in.current))
            result.moveTo = *monitor;
    }
    // Taken from the new state, not from in.maximized, since the button offers the way back.
    const ButtonLook look = MaximizeLook(result.maximized);
    result.normal = look.normal;
    result.hover = look.hover;
    result.tipId = look.textId;
    return result;
}

bool CanDragWindow(bool maximized, int monitorCount, bool multiScreen, bool fullScreenWndMove)
{
    // The other three conditions matter only while the window is maximised, and then all of them
    // must hold.
    return !maximized || (monitorCount > 1 && !multiScreen && fullScreenWndMove);
}

} // namespace top_bar_rules
