// One page of live video cells.
#include "tarvenor/video/grid/dlg_pane_view.h"

#include "base/log_writer.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/picture_cache.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_play.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "tarvenor/video/grid/cell_choice.h"
#include "tarvenor/video/grid/channel_ops.h"
#include "tarvenor/video/grid/open_plans.h"
#include "tarvenor/video/grid/split_modes.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/grid/view_page_links.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/video_record.h"

#include <wx/dcbuffer.h>

namespace pane_view_impl {

using namespace view_grid;

// Every toolbar button, in the template's order.
constexpr int kAllButtons[] = {
    kButtonSplit1, kButtonSplit2, kButtonSplit4, kButtonSplit6, kButtonSplit8, kButtonSplit9, kButtonSplit16,
    kButtonSplit36, kButtonSplit64, kButtonSplit100, kButtonZoomIn, kButtonZoomOut, kButtonPageUp,
    kButtonPageDown, kButtonAspect, kButtonPriority, kButtonCapture, kButtonCaptureMenu, kButtonSound,
    kButtonStart, kButtonStartMenu, kButtonStop, kButtonStopMenu, kButtonOrientation, kButtonFullScreen,
};

// The captions of the template.
const wchar_t* CaptionOf(int id)
{
    // The default arm serves the three drop-down buttons beside capture, start and stop, the ids
    // of kAllButtons without a case. These captions last only until the constructor sets the final
    // text: blank where the theme picture loaded, the language text otherwise.
    switch (id) {
    case kButtonSplit1: return L"1";
    case kButtonSplit2: return L"2";
    case kButtonSplit4: return L"4";
    case kButtonSplit6: return L"6";
    case kButtonSplit8: return L"8";
    case kButtonSplit9: return L"9";
    case kButtonSplit16: return L"16";
    case kButtonSplit36: return L"36";
    case kButtonSplit64: return L"64";
    case kButtonSplit100: return L"100";
    case kButtonZoomIn: return L"AMPLIFICATION";
    case kButtonZoomOut: return L"Shrink";
    case kButtonPageUp: return L"UP";
    case kButtonPageDown: return L"down";
    case kButtonAspect: return L"size";
    case kButtonPriority: return L"mode";
    case kButtonCapture: return L"CAP";
    case kButtonSound: return L"SOUND";
    case kButtonStart: return L"Start";
    case kButtonStop: return L"Stop";
    case kButtonOrientation: return L"L R";
    case kButtonFullScreen: return L"全屏";
    default: return L">";
    }
}

// Theme image base names of the buttons other than the split buttons.
const char* ImageBaseOf(int id)
{
    // Null means the button has no plain base name. That covers the split, capture and sound
    // buttons, whose pictures CreateToolbar picks before it asks here. For the others it appends
    // ".jpg", "_light.jpg" and "_over.jpg" to the name.
    switch (id) {
    case kButtonZoomIn: return "dlg_pane_Amplification";
    case kButtonZoomOut: return "dlg_pane_Shrink";
    case kButtonPageUp: return "dlg_pane_view_page_up";
    case kButtonPageDown: return "dlg_pane_view_page_down";
    case kButtonAspect: return "dlg_pane_view_size";
    case kButtonPriority: return "dlg_pane_view_mode";
    case kButtonStart: return "dlg_pane_view_start";
    case kButtonStop: return "dlg_pane_view_stop";
    case kButtonOrientation: return "dlg_pane_flip";
    case kButtonFullScreen: return "dlg_pane_full_screen";
    case kButtonCaptureMenu:
    case kButtonStartMenu:
    case kButtonStopMenu: return "dlg_pane_view_drop";
    default: return nullptr;
    }
}

// The caption number of a split mode ("dlg_pane_view_16.jpg").
int CaptionNumberOf(int mode)
{
    // Square grids are numbered by their side, so mode 4 gives 16 and mode 10 gives 100. Modes 11,
    // 12 and 13 are plain codes for uneven grids; squared, they would ask for pictures such as
    // "dlg_pane_view_121.jpg".
    switch (mode) {
    case 13: return 2;
    case 11: return 6;
    case 12: return 8;
    default: return mode * mode;
    }
}

// Reduces a cell's window mode to the few kinds the view_grid planning functions work with. A mode
// without its own case, such as the sequence mode used for record files, becomes Other.
CellContent ContentOf(const CPVFrameWnd* cell)
{
    switch (cell->GetMode()) {
    case cellwnd::kModeEmpty: return CellContent::Idle;
    case cellwnd::kModeLive: return CellContent::Live;
    case cellwnd::kModePolling: return CellContent::Polling;
    case cellwnd::kModePictures: return CellContent::Pictures;
    default: return CellContent::Other;
    }
}

bool HasPrivilege(int id)
{
    return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(id) != 0;
}

// The full-screen state belongs to the program's layout manager and the page keeps no copy. It is
// asked for again at each layout, so whoever changes the state has to trigger RecalcLayout, as
// UpdateFullScreenButton does.
bool IsFullScreen() { return CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen() != 0; }

// The skin's picture of an empty cell.
constexpr const char* kEmptyCellPicture = "dlg_pane_view_bg.jpg";
// The record playback page's title over its video.
constexpr int kTextPlaybackVideo = 27111;
// Device picture flips: 16 left-right, 17 upside down.
constexpr int kDeviceFlipCommand = 17;
constexpr int kDeviceMirrorCommand = 16;
// The PTZ status bits of a device channel: light, wiper.
constexpr int kPtzLightBit = 0;
constexpr int kPtzWiperBit = 1;

} // namespace pane_view_impl


// The state is built from the settings in the initialiser list because the body depends on it: the
// toolbar highlights the button of the current split mode, and CreateCells makes as many cells as
// the state counts. The first layout comes last because it needs both the buttons and the cells.
CDlgPaneView::CDlgPaneView(wxWindow* parent, Host host, int hostKind, int pageNumber)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN),
      m_host(std::move(host)),
      m_state(view_grid::CellCountOf(cellenv::Setting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM)),
              view_grid::InitialSplitMode(cellenv::Setting(INI_ID_CLIENT_LAYOUT_VIEWMODE),
                               cellenv::Setting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM))
                  .mode),
      m_commands(GetTargetId()),
      m_hostKind(hostKind),
      m_pageNumber(pageNumber)
{
    // wxAutoBufferedPaintDC in OnPaintPage needs this style. It also stops the separate background
    // erase, which would flicker behind the cells.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Worked out a second time because the initialiser list could take only the mode. Here the
    // rewrite flag matters: when the stored mode was not usable as it stood, the mode actually
    // chosen goes back to the INI file.
    const view_grid::InitialSplit initial = view_grid::InitialSplitMode(cellenv::Setting(INI_ID_CLIENT_LAYOUT_VIEWMODE),
                                                  cellenv::Setting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM));
    if (initial.rewrite)
        CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(INI_ID_CLIENT_LAYOUT_VIEWMODE, initial.mode);
    m_gap = CStaticObject<CUIManager>::GetInstance()->GetVideoInterval();
    // The bitmap stays invalid when the skin lacks the picture or it cannot be read.
    // GetEmptyCellPicture then hands out a null pointer instead of an unusable bitmap.
    const wxString emptyPicture = SkinImagePath(pane_view_impl::kEmptyCellPicture);
    if (const wxImage picture = LoadPictureFile(emptyPicture); picture.IsOk())
        m_emptyCellPicture = wxBitmap(picture);
    // Both calls must come before the first RecalcLayout, which returns at once while cell 0 is
    // missing and calls Hide on buttons without testing them for null.
    CreateToolbar();
    CreateCells();
    // Each button's text (its label and tooltip) is its language text; the
    // theme picture shows what it does, and only a button whose picture the
    // theme lacks draws the text itself.
    for (const auto& [id, button] : m_buttons) {
        const wxString text = cellenv::Text(view_grid::ToolbarTextOf(id));
        const CImgBase* picture = button->GetStateImage(CCxButton::kNormal);
        // The drawn text and the label are set apart: the drawn text is emptied when a picture is
        // loaded so it does not cover the picture, while the label always keeps the language text
        // for the tooltip.
        button->SetButtonText(picture && picture->IsLoaded() ? wxString() : text);
        button->SetLabel(text);
    }
    m_tooltip.AttachToButtons(this);

    // Button clicks are command events and travel up from the child to its parent, so this one
    // binding serves the whole toolbar.
    Bind(wxEVT_BUTTON, &CDlgPaneView::OnButton, this);
    Bind(wxEVT_SIZE, &CDlgPaneView::OnSizePage, this);
    Bind(wxEVT_PAINT, &CDlgPaneView::OnPaintPage, this);
    Bind(wxEVT_MOUSEWHEEL, &CDlgPaneView::OnWheel, this);
    for (uint32_t msg : {view_grid::UM_PTZ_RESULT, view_grid::UM_COLOR_RESULT}) {
        // The result of a device command arrives later as a message and is matched by m_commands,
        // not here. The message number is captured by value because the loop variable is gone by
        // then; the page pointer stays valid because the destructor detaches the messages.
        OnMessage(msg, [this, msg](WPARAM, LPARAM, wnd::MessagePayload& payload) {
            const view_grid::ResultOutcome outcome = m_commands.HandleResult(msg, payload);
            if (outcome.error)
                ShowNotice(*outcome.error);
            if (outcome.answerColourPage && m_host.colourAnswered)
                m_host.colourAnswered();
            return LRESULT(0);
        });
    }
    // The size handler was bound only after the children were made, so the first layout is asked
    // for explicitly.
    SetTimer(kTimerCheck, kTimerCheckMs);
    RecalcLayout();
}

// The flag goes up first because closing a cell may call back into the page: with it set,
// TabChanged, RecalcLayout and ReportFocusPtzStatus do nothing. Messages are detached next, so no
// late command result reaches a page being torn down. Cells are only closed here, while the page's
// members still exist for their callbacks.
CDlgPaneView::~CDlgPaneView()
{
    m_destroying = true;
    DetachMessages();
    for (CPVFrameWnd*& cell : m_cells) {
        if (cell)
            cell->CloseVideo();
    }
}

// ----------------------------------------------------------------- creation

void CDlgPaneView::CreateToolbar()
{
    // Makes a window for every id in kAllButtons, including buttons the edition, settings or
    // privileges do not offer. RecalcLayout decides which are visible and relies on each id being
    // present in m_buttons.
    const int bestViewNum = cellenv::Setting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM);
    for (int id : pane_view_impl::kAllButtons) {
        auto* button = new CCxButton(this, id, pane_view_impl::CaptionOf(id));
        // Zero means the id is not a split button; a non-zero mode also serves as the key in
        // m_splitButtons, through which SetSplitMode moves the highlight.
        const int mode = view_grid::SplitModeOfButton(id);
        if (mode) {
            const wxString n = wxString::Format("%d", pane_view_impl::CaptionNumberOf(mode));
            button->SetImages(SkinImagePath("dlg_pane_view_" + n + ".jpg"),
                              SkinImagePath("dlg_pane_view_light_" + n + ".jpg"),
                              SkinImagePath("dlg_pane_view_over_" + n + ".jpg"));
            m_splitButtons[mode] = button;
            button->SetSelected(mode == m_state.SplitMode() ? 1 : 0);
            if (!view_grid::IsSplitButtonOffered(mode, bestViewNum))
                button->Hide();
        } else if (id == view_grid::kButtonCapture) {
            // The third picture carries a different prefix from the first two, so this set cannot
            // be built from one base name.
            button->SetImages(SkinImagePath("dlg_pane_capture.jpg"), SkinImagePath("dlg_pane_capture_light.jpg"),
                              SkinImagePath("dlg_pane_view_capture_over.jpg"));
        } else if (id == view_grid::kButtonSound) {
            // The button starts with the sound-off pictures. UpdateSoundButton swaps them later,
            // and only when the state differs from the one it last showed.
            button->SetImages(SkinImagePath("dlg_pane_view_sound_close.jpg"),
                              SkinImagePath("dlg_pane_view_sound_close_light.jpg"),
                              SkinImagePath("dlg_pane_view_sound_close_over.jpg"));
        } else if (const char* base = pane_view_impl::ImageBaseOf(id)) {
            const wxString name(base);
            button->SetImages(SkinImagePath(name + ".jpg"), SkinImagePath(name + "_light.jpg"),
                              SkinImagePath(name + "_over.jpg"));
        }
        // A placeholder size; RecalcLayout gives the button its real place and width.
        button->SetSize(20, 20);
        m_buttons[id] = button;
    }
}

// Creates the page's full number of cells at once, all hidden. Changing the split mode later only
// shows, hides and moves them, so playing cells survive it. The many loops that use GetCell(i)
// without a null test rely on every index below CellCount having been filled here.
void CDlgPaneView::CreateCells()
{
    for (int i = 0; i < m_state.CellCount(); ++i) {
        auto* cell = new CPVFrameWnd(this, this, i, kCellIdBase + i);
        cell->Hide();
        m_cells[static_cast<size_t>(i)] = cell;
        RenumberCell(i);
    }
    if (m_cells[0])
        m_cells[0]->SetSelected(true);
}

// A cell's own index must equal its slot in m_cells, since cells call back with that index and
// OnCellChannelChanged compares it with the focus. It therefore runs after creation and again
// after a swap.
void CDlgPaneView::RenumberCell(int index)
{
    CPVFrameWnd* cell = GetCell(index);
    if (!cell)
        return;
    // The cell's players report with its index.
    cell->SetIndex(index);
    cell->RefreshTitle();
}

// ----------------------------------------------------------------- accessors

CPVFrameWnd* CDlgPaneView::GetCell(int index) const
{
    // The limit is the page's cell count, not the size of the array. With 16 cells, both -1 and 16
    // give null, so the "none found" answer of a planning function can be passed in directly.
    if (index < 0 || index >= m_state.CellCount())
        return nullptr;
    return m_cells[static_cast<size_t>(index)];
}

CCxButton* CDlgPaneView::GetButton(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Copies the state of all cells into plain values so that the view_grid functions can decide
// without touching windows. Entry i belongs to cell i. The copy does not follow later changes, so
// take a new one after cells have been opened or closed.
view_grid::CellSnapshots CDlgPaneView::Snapshot() const
{
    view_grid::CellSnapshots snapshots(static_cast<size_t>(m_state.CellCount()));
    for (int i = 0; i < m_state.CellCount(); ++i) {
        const CPVFrameWnd* cell = GetCell(i);
        if (!cell)
            continue;
        view_grid::CellSnapshot& s = snapshots[static_cast<size_t>(i)];
        s.content = pane_view_impl::ContentOf(cell);
        s.alarmFlag = cell->IsAlarmCell();
        int vehicleId = 0;
        int channel = -1;
        int flag = 0;
        cell->GetChannel(&vehicleId, &channel, &flag);
        s.vehicleId = vehicleId;
        // Channel 0 is a real channel, so a cell without a vehicle reports -1 and cannot be
        // mistaken for one showing channel 0.
        s.channel = vehicleId ? channel : -1;
        s.mainStreamFlag = flag;
        s.hasAssigned = cell->HasVehicle();
    }
    return snapshots;
}

// The kind steers more than layout: 0 is the preview, the only one that reports to the PTZ page, 2
// is record playback with its own title, and 4 is the polling window, painted as if it had a
// toolbar row.
void CDlgPaneView::SetHostKind(int kind)
{
    m_hostKind = kind;
    RecalcLayout();
}

// ----------------------------------------------------------------- layout

void CDlgPaneView::RecalcLayout()
{
    // Places everything on the page from a computed plan: cells first, then the toolbar. It does
    // nothing before the cells exist or once destruction has begun. Anything that changes the
    // split, page, maximised cell, host kind or full-screen state must end here to become visible.
    if (!m_cells[0] || m_destroying)
        return;
    const wxSize size = GetClientSize();
    view_grid::LayoutInput input;
    input.client = {0, 0, size.x, size.y};
    input.gap = m_gap;
    input.hostKind = m_hostKind;
    input.fullScreen = pane_view_impl::IsFullScreen();
    const view_grid::PageLayout layout = view_grid::ComputePageLayout(m_state, input);

    std::vector<bool> placed(static_cast<size_t>(m_state.CellCount()), false);
    // Indexes outside the page are skipped because each one is used directly as a position in the
    // vector.
    for (const view_grid::CellPlacement& p : layout.cells)
        if (p.cell >= 0 && p.cell < m_state.CellCount())
            placed[static_cast<size_t>(p.cell)] = true;
    // Hide first, then place, so the page never shows a cell twice.
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (!placed[static_cast<size_t>(i)] && GetCell(i)->IsShown())
            GetCell(i)->Hide();
    for (const view_grid::CellPlacement& p : layout.cells) {
        CPVFrameWnd* cell = GetCell(p.cell);
        if (!cell)
            continue;
        // In a very small window the gaps can push the right edge past the left. Left 10 and right
        // 9 would give a width of -1, which wxWidgets reads as "default size", so the size is held
        // at 0 or more.
        cell->SetSize(p.rect.left, p.rect.top, std::max(0, p.rect.right - p.rect.left),
                      std::max(0, p.rect.bottom - p.rect.top));
        // Shown only after it has its new size, so the cell does not flash up at its old place.
        if (!cell->IsShown())
            cell->Show();
    }

    // Runs parallel to kAllButtons. If the toolbar is not shown it stays all false, and the loop
    // at the end hides every button.
    std::vector<bool> shown(std::size(pane_view_impl::kAllButtons), false);
    if (layout.toolbarShown) {
        view_grid::ToolbarInput tb;
        tb.left = layout.toolbarArea.left;
        tb.top = layout.toolbarArea.top;
        tb.gap = m_gap;
        // Edition 18 is tested before 12 and wins if both hold; any other edition is passed as 0.
        tb.edition = cellenv::Edition(18) ? 18 : (cellenv::Edition(12) ? 12 : 0);
        tb.columnMode = m_state.IsColumnMode();
        tb.bestViewNum = cellenv::Setting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM);
        tb.soundPrivilege = pane_view_impl::HasPrivilege(622);
        tb.previewPrivilege = pane_view_impl::HasPrivilege(621);
        tb.orientationMenu = cellenv::Setting(208) != 0 || cellenv::Setting(156) != 0;
        for (const view_grid::ToolbarSlot& slot : view_grid::ComputeToolbar(tb)) {
            CCxButton* button = GetButton(slot.id);
            if (!button)
                continue;
            button->SetSize(slot.x, slot.y, slot.width, kToolbarHeight - 3);
            button->Show();
            // ComputeToolbar returns only the slots to be offered, in terms of button ids; this
            // finds the id's position in kAllButtons to tick it off.
            for (size_t i = 0; i < std::size(pane_view_impl::kAllButtons); ++i)
                if (pane_view_impl::kAllButtons[i] == slot.id)
                    shown[i] = true;
        }
    }
    // A button without a slot this time may still be visible from the layout before, so it is
    // hidden explicitly.
    for (size_t i = 0; i < std::size(pane_view_impl::kAllButtons); ++i)
        if (!shown[i])
            GetButton(pane_view_impl::kAllButtons[i])->Hide();
    Refresh(false);
}

void CDlgPaneView::OnSizePage(wxSizeEvent& event)
{
    // Lets wxPanel go on with its own size handling. The layout reads the client size itself and
    // does not need the event's.
    event.Skip();
    RecalcLayout();
}

void CDlgPaneView::OnPaintPage(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxRect area(wxPoint(0, 0), GetClientSize());
    // The polling window's page draws as if its toolbar row were there.
    if (m_hostKind == 4) {
        // The top moves up and the height grows by the same amount, so the bottom edge stays put:
        // a client 300 high is drawn from -kToolbarHeight to 300, and the toolbar part falls
        // outside the window.
        area.y -= kToolbarHeight;
        area.height += kToolbarHeight;
    }
    const std::wstring title = m_hostKind == 2 ? cellenv::Text(pane_view_impl::kTextPlaybackVideo) : std::wstring();
    CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneView(dc, area, 0, title);
}

// ----------------------------------------------------------------- split, paging, focus

void CDlgPaneView::SetSplitMode(int mode)
{
    // The old mode is kept because m_state has already moved on when the highlight changes. A
    // false answer from the state means nothing changed, and neither highlight nor layout is
    // touched. The setting is not stored here; RunCommand does that for a click on a split button.
    const int old = m_state.SplitMode();
    if (!m_state.SetSplitMode(mode, cellenv::Edition(18)))
        return;
    // Looked up with find because a mode need not have a button, and indexing would insert a null
    // entry.
    if (auto it = m_splitButtons.find(old); it != m_splitButtons.end())
        it->second->SetSelected(0);
    if (auto it = m_splitButtons.find(m_state.SplitMode()); it != m_splitButtons.end())
        it->second->SetSelected(1);
    // Passing the focus as its own predecessor skips the deselecting half of ApplyFocus. The focus
    // cell is marked again, its sound is opened if sound follows the focus, and the PTZ page is
    // told.
    ApplyFocus(m_state.Focus(), true);
    RecalcLayout();
}

void CDlgPaneView::SetColumnMode(bool on)
{
    if (on == m_state.IsColumnMode())
        return;
    // Saved beforehand because the state may move the focus when the mode changes, and ApplyFocus
    // needs the previous index to deselect that cell. ScrollPage does the same.
    const int before = m_state.Focus();
    m_state.SetColumnMode(on);
    ApplyFocus(before, before != m_state.Focus());
    RecalcLayout();
}

void CDlgPaneView::ToggleMaximise()
{
    if (m_state.ToggleMaximise())
        RecalcLayout();
}

void CDlgPaneView::ScrollPage(bool forward)
{
    const int before = m_state.Focus();
    // False means the page did not move, so there is nothing to place again.
    if (!m_state.ScrollPage(forward))
        return;
    ApplyFocus(before, before != m_state.Focus());
    RecalcLayout();
}

void CDlgPaneView::SetFocusCell(int index)
{
    const auto change = m_state.SetFocusCell(index);
    ApplyFocus(change.previous, change.changed);
    // ApplyFocus returns before its own report when the focus did not change. Reporting here makes
    // a repeated choice of the same cell refresh the PTZ page too.
    ReportFocusPtzStatus();
}

// Brings the windows in line with a focus m_state already holds; previous is where it was. With
// follow sound on, the old cell is silenced before the new one is opened, so the two are not heard
// together.
void CDlgPaneView::ApplyFocus(int previous, bool changed)
{
    CPVFrameWnd* now = GetCell(m_state.Focus());
    // The mark is still set again, since a caller may have cleared it or the cell may be newly
    // shown.
    if (!changed) {
        if (now)
            now->SetSelected(true);
        return;
    }
    CPVFrameWnd* old = GetCell(previous);
    if (old && old != now) {
        old->SetSelected(false);
        if (IsFollowSound())
            old->StopSound();
    }
    if (now) {
        // An idle focus cell gets no sound here; OnSoundButton and ResumeSound make the same test.
        if (IsFollowSound() && now->IsActive())
            now->OpenSound();
        now->SetSelected(true);
    }
    ReportFocusPtzStatus();
}

void CDlgPaneView::SwapCells(int from, int to)
{
    if (!GetCell(from) || !GetCell(to) || from == to)
        return;
    // The decoder card plug-in is told with the page and cell numbers, so the page passes the same
    // pair it is about to swap.
    CPluginOther::GetInstance()->SwapCells(m_pageNumber, from, m_pageNumber, to);
    // Windows change slots, not contents: after swapping 2 and 5, the window that was cell 2 sits
    // in slot 5, still playing. The loop below then gives each window its new index.
    std::swap(m_cells[static_cast<size_t>(from)], m_cells[static_cast<size_t>(to)]);
    for (int index : {from, to}) {
        // Both marks are cleared because the mark moved along with the window; ApplyFocus at the
        // end sets it on the right one.
        GetCell(index)->SetSelected(false);
        RenumberCell(index);
        // The remembered channel follows the cell to its new place.
        GetCell(index)->SaveLastChannel();
    }
    // This is a slot number, not a window. The pointers are already swapped, so it names the
    // window that now sits in the old focus slot.
    const int before = m_state.Focus();
    m_state.SwapCells(from, to);
    RecalcLayout();
    ApplyFocus(before, true);
}

// ----------------------------------------------------------------- privileges and buttons

void CDlgPaneView::ApplyPrivileges()
{
    // Only a cell that neither plays nor has a vehicle takes its remembered channel, so a running
    // or already assigned cell is not overwritten. Every cell is refreshed afterwards either way.
    for (int i = 0; i < m_state.CellCount(); ++i) {
        CPVFrameWnd* cell = GetCell(i);
        // An idle cell of a preview page takes the channel it showed last
        // (the "open all" command and the open-after-login reopen it).
        if (!cell->IsActive() && !cell->HasVehicle())
            cell->LoadLastChannel();
        cell->RefreshChannel();
    }
    RecalcLayout();
    if (!cellenv::Edition(13))
        return;
    // Edition 13: channel 0 of every device, in the model's order, to the
    // cells in turn, without opening it.
    const int flag = cellenv::Setting(INI_ID_DRAGMAINSTREAM);
    // The list is allocated by the library and has to be given back with LIBCOMMON_Release. A null
    // list ends the loop on its first test.
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, -1, -1, -1);
    // Stops at the shorter of the two: 20 devices on a page of 16 cells fill 16, and 5 devices
    // leave the other 11 cells alone.
    for (int i = 0; devices && i < count && i < m_state.CellCount(); ++i) {
        const std::string idno = platform::WideToAnsi(COMMONDEV_GetDevStr(devices[i], DEV_STR_IDNO));
        // The index counts devices, not hits. If device 1 has no vehicle, cell 1 is left as it is
        // and device 2 still goes to cell 2.
        if (const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno.c_str()))
            GetCell(i)->SetChannel(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID), 0, flag);
    }
    LIBCOMMON_Release(devices);
}

void CDlgPaneView::UpdateFullScreenButton()
{
    // Call this after the layout manager has switched. Both the pictures and the layout below are
    // taken from its current answer.
    const bool full = pane_view_impl::IsFullScreen();
    if (CCxButton* button = GetButton(view_grid::kButtonFullScreen)) {
        if (full)
            button->SetImages(SkinImagePath("dlg_pane_exit_full_screen.jpg"),
                              SkinImagePath("dlg_pane_exit_full_screen_over.jpg"),
                              SkinImagePath("dlg_pane_exit_full_screen.jpg"));
        else
            button->SetImages(SkinImagePath("dlg_pane_full_screen.jpg"), SkinImagePath("dlg_pane_full_screen_light.jpg"),
                              SkinImagePath("dlg_pane_full_screen_over.jpg"));
    }
    RecalcLayout();
}

void CDlgPaneView::OnButton(wxCommandEvent& event)
{
    RunCommand(event.GetId());
}

void CDlgPaneView::RunCommand(int id)
{
    // Split buttons are dealt with first, as they need neither the cell snapshot nor the menu
    // context. The mode is stored here so that only a command from the user changes the start-up
    // split.
    if (const int mode = view_grid::SplitModeOfButton(id)) {
        SetSplitMode(mode);
        cellenv::WriteSetting(INI_ID_CLIENT_LAYOUT_VIEWMODE, mode);
        return;
    }
    const view_grid::CellSnapshots cells = Snapshot();
    view_grid::MenuContext context;
    context.edition = cellenv::Edition(3) ? 3 : 0;
    context.snapshotPrivilege = pane_view_impl::HasPrivilege(625);
    context.aspect = cellenv::Setting(INI_ID_VIEWSIZE);
    context.playPriority = cellenv::Setting(INI_ID_VIEWMODE);
    switch (id) {
    case view_grid::kButtonZoomIn: DigitalPtz(11); return;
    case view_grid::kButtonZoomOut: DigitalPtz(10); return;
    case view_grid::kButtonPageUp: ScrollPage(false); return;
    case view_grid::kButtonPageDown: ScrollPage(true); return;
    case view_grid::kButtonAspect: ShowMenu(id, view_grid::AspectMenu(context)); return;
    case view_grid::kButtonPriority: ShowMenu(id, view_grid::PlayPriorityMenu(context)); return;
    case view_grid::kButtonCaptureMenu: ShowMenu(id, view_grid::CaptureMenu(m_state, cells, context)); return;
    case view_grid::kButtonStartMenu: ShowMenu(id, view_grid::OpenMenu(m_state, cells, context)); return;
    case view_grid::kButtonStopMenu: ShowMenu(id, view_grid::StopMenu(m_state, cells)); return;
    case view_grid::kButtonSound: OnSoundButton(); return;
    // Capture, start and stop go through RunMenuCommand so the buttons and the menu entries share
    // the same privilege checks and the same tab update.
    case view_grid::kButtonCapture: RunMenuCommand(view_grid::kCmdCapture); return;
    case view_grid::kButtonStart: RunMenuCommand(view_grid::kCmdOpenFocus); return;
    case view_grid::kButtonStop: RunMenuCommand(view_grid::kCmdStopFocus); return;
    case view_grid::kButtonFullScreen:
        if (m_host.toggleFullScreen)
            m_host.toggleFullScreen();
        return;
    case view_grid::kButtonOrientation: ShowOrientationMenu(); return;
    // Ids that are no toolbar button count as menu commands, so this method accepts both kinds.
    default: RunMenuCommand(id); return;
    }
}

void CDlgPaneView::ShowMenu(int buttonId, const std::vector<view_grid::MenuItem>& items)
{
    CMenuManager menu;
    for (const view_grid::MenuItem& item : items) {
        // Command 0 stands for a separator in the item list. It cannot be a real entry, because a
        // 0 from TrackAt below means nothing was chosen.
        if (item.command == 0) {
            menu.AddSeparator();
            continue;
        }
        PopupMenuItem entry(item.command, cellenv::Text(item.textId), item.checked, item.textId);
        entry.grayed = !item.enabled;
        // Taken from the current size on each pass, so every entry is appended and the list keeps
        // its order, separators included.
        int at = static_cast<int>(menu.GetItems().size());
        menu.InsertAt(at, std::move(entry));
    }
    CCxButton* button = GetButton(buttonId);
    // The menu opens directly under its button: a button at y 100 that is 17 high puts the menu at
    // y 117. Without a button it opens at the page's corner.
    const wxPoint at = button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxPoint(0, 0);
    if (const int command = menu.TrackAt(this, at))
        RunMenuCommand(command);
}

void CDlgPaneView::RunMenuCommand(int command)
{
    // Aspect, play priority and channel group commands are recognised by their own mapping
    // functions before the switch. They return early and skip the tab update at the end; opening
    // or stopping a group updates the tab itself.
    CPVFrameWnd* focus = GetCell(m_state.Focus());
    if (const auto aspect = view_grid::AspectOfCommand(command)) {
        cellenv::WriteSetting(INI_ID_VIEWSIZE, *aspect);
        ApplyAspectToAllCells();
        return;
    }
    if (const auto priority = view_grid::PlayPriorityOfCommand(command)) {
        // The setting must be written before the cells are told, because ApplyPlayPriority reads
        // it back instead of taking a value. The aspect above follows the same order.
        cellenv::WriteSetting(INI_ID_VIEWMODE, *priority);
        ApplyPlayPriorityToAllCells();
        return;
    }
    if (const auto group = view_grid::GroupIndexOfCommand(command)) {
        ToggleGroup(*group);
        return;
    }
    switch (command) {
    case view_grid::kCmdCapture:
        if (focus && focus->IsActive())
            focus->Capture();
        break;
    case view_grid::kCmdRemoteSnapshot:
        if (focus)
            focus->RemoteSnapshot();
        break;
    case view_grid::kCmdOpenFocus:
    case view_grid::kCmdOpenFocusAlt: {
        if (!CheckPrivilegeOrWarn(621))
            break;
        // The decision is taken on a fresh snapshot. If the channel is already visible, the user
        // is told the number of that cell and nothing is opened twice.
        const view_grid::CellSnapshots cells = Snapshot();
        const view_grid::ReopenFocus decision = view_grid::DecideReopenFocus(m_state, cells, cells);
        if (decision.kind == view_grid::ReopenFocus::Kind::AlreadyShown)
            ShowMsgTip(std::wstring(wxString::Format(wxString(cellenv::Text(view_grid::kChannelShownText)), decision.cellNumber)
                                        .ToStdWstring()),
                       L"", kMsgTipNotice);
        else if (decision.kind == view_grid::ReopenFocus::Kind::Reopen && focus)
            focus->Reopen(1);
        break;
    }
    case view_grid::kCmdOpenAll:
        if (!CheckPrivilegeOrWarn(621))
            break;
        // The list of cells is worked out once before the loop, so reopening one cell does not
        // change which others are handled.
        for (int cell : view_grid::CellsToReopen(m_state, Snapshot()))
            GetCell(cell)->Reopen(0);
        break;
    case view_grid::kCmdStopFocus:
    case view_grid::kCmdStopFocusAlt:
        // Closing alone leaves the cell's channel remembered, so start can bring it back. The
        // "stop and forget" commands below also drop it.
        if (focus && focus->IsActive())
            focus->CloseVideo();
        break;
    case view_grid::kCmdStopAll: StopAllCells(); break;
    case view_grid::kCmdStopForgetFocus:
        if (focus) {
            focus->CloseVideo();
            focus->ForgetChannel();
        }
        break;
    case view_grid::kCmdStopForgetAll: StopAndForgetAll(); break;
    case view_grid::kCmdPollingWindow:
        // The main window makes and shows the polling window: the command
        // goes to the page's top-level window as its own command.
        if (auto* top = dynamic_cast<wnd::CMessageWindow*>(wxGetTopLevelParent(this)))
            wnd::Post(top->GetTargetId(), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
        return;
    default: break;
    }
    TabChanged();
}

// ----------------------------------------------------------------- sound

bool CDlgPaneView::IsFollowSound() const
{
    // The flag lives with the host, not the page, so pages sharing a host agree on it. Without the
    // callback sound never follows the focus.
    return m_host.isPreviewSoundOn && m_host.isPreviewSoundOn();
}

// Only flips the flag. No cell is opened or silenced here; OnSoundButton does the full change.
void CDlgPaneView::ToggleFollowSound()
{
    if (m_host.setPreviewSound)
        m_host.setPreviewSound(!IsFollowSound());
}

void CDlgPaneView::MuteAllPreviewCells()
{
    // A page without this callback can reach only its own cells, so it silences those.
    if (m_host.muteAllPreviewCells)
        m_host.muteAllPreviewCells();
    else
        MuteAll();
}

bool CDlgPaneView::ConfirmEndVoipCall()
{
    // Without a callback the answer is yes, so sound can still be switched on. EndVoipCall has the
    // opposite default: with no callback it reports that no call was ended.
    return !m_host.confirmEndVoipCall || m_host.confirmEndVoipCall();
}

void CDlgPaneView::StartVoipCall(int vehicleId, int mode, int channel)
{
    if (m_host.startVoipCall)
        m_host.startVoipCall(vehicleId, mode, channel);
}

void CDlgPaneView::HangUpVoipCall(int vehicleId)
{
    if (m_host.hangUpVoipCall)
        m_host.hangUpVoipCall(vehicleId);
}

void CDlgPaneView::MonitorFromCell(int vehicleId, int mode, int channel)
{
    if (m_host.monitorFromCell)
        m_host.monitorFromCell(vehicleId, mode, channel);
}

bool CDlgPaneView::EndVoipCall() { return m_host.endVoipCall && m_host.endVoipCall(); }

void CDlgPaneView::OnSoundButton()
{
    // Switching off silences the cells first and then clears the flag. Switching on asks about a
    // running VoIP call first; a refusal leaves the flag, the sound and the button as they were.
    // Only an active focus cell is opened.
    if (IsFollowSound()) {
        MuteAllPreviewCells();
        if (m_host.setPreviewSound)
            m_host.setPreviewSound(false);
    } else {
        if (!ConfirmEndVoipCall())
            return;
        if (m_host.setPreviewSound)
            m_host.setPreviewSound(true);
        if (CPVFrameWnd* focus = GetCell(m_state.Focus()); focus && focus->IsActive())
            focus->OpenSound();
    }
    // Asks the host again instead of assuming the new state: without a setPreviewSound callback
    // nothing changed, and the button must not claim it did.
    UpdateSoundButton(IsFollowSound());
}

void CDlgPaneView::ResumeSound()
{
    // Reopens the focus cell's sound after an interruption, but only if sound still follows the
    // focus. The flag itself is left alone.
    if (CPVFrameWnd* focus = GetCell(m_state.Focus()); focus && IsFollowSound() && focus->IsActive())
        focus->OpenSound();
    UpdateSoundButton(IsFollowSound());
}

void CDlgPaneView::UpdateSoundState()
{
    UpdateSoundButton(IsFollowSound());
}

void CDlgPaneView::UpdateSoundButton(bool on)
{
    CCxButton* button = GetButton(view_grid::kButtonSound);
    // Leaving early when the state is already shown saves reloading three pictures and a full
    // layout, since this is called often without a change.
    if (!button || m_soundShown == on)
        return;
    m_soundShown = on;
    if (on)
        button->SetImages(SkinImagePath("dlg_pane_view_sound_open_over.jpg"),
                          SkinImagePath("dlg_pane_view_sound_open_light.jpg"),
                          SkinImagePath("dlg_pane_view_sound_open_over.jpg"));
    else
        button->SetImages(SkinImagePath("dlg_pane_view_sound_close.jpg"),
                          SkinImagePath("dlg_pane_view_sound_close_light.jpg"),
                          SkinImagePath("dlg_pane_view_sound_close_over.jpg"));
    RecalcLayout();
}

void CDlgPaneView::MuteAll()
{
    // Silences the cells but leaves the follow flag set, so the next change of focus to an active
    // cell opens sound again.
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->StopSound();
}

// ----------------------------------------------------------------- channels

int CDlgPaneView::FindChannel(int vehicleId, int channel, int mainStreamFlag, int* cellNumber) const
{
    // Returns 1 or 0 and gives the place separately, as a number counted from 1: a hit in cell
    // index 4 yields 5. On a miss the caller's variable is not written.
    const auto found = view_grid::FindChannelCell(Snapshot(), vehicleId, channel, mainStreamFlag);
    if (!found)
        return 0;
    if (cellNumber)
        *cellNumber = *found + 1;
    return 1;
}

// Returns the cell's number, not its index: cell 0 gives 1, which leaves 0 free for "not found".
// The cell at exceptIndex is left out, so a cell can ask about the others. FindPollingGroup below
// answers the same way.
int CDlgPaneView::FindOpenChannel(int vehicleId, int channel, int mainStreamFlag, int exceptIndex)
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (i != exceptIndex && GetCell(i)->IsShowing(vehicleId, channel, mainStreamFlag))
            return i + 1;
    return 0;
}

int CDlgPaneView::FindPollingGroup(const std::wstring& name, int exceptIndex)
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (i != exceptIndex && GetCell(i)->IsPollingGroup(name))
            return i + 1;
    return 0;
}

void CDlgPaneView::OpenCellChannel(int cell, int vehicleId, int channel, int mainStreamFlag)
{
    // Neither closes what the cell shows nor updates the tab; callers do both where needed.
    CPVFrameWnd* target = GetCell(cell);
    if (!target)
        return;
    target->OpenChannel(vehicleId, channel, mainStreamFlag, CPVFrameWnd::kOpenLive);
}

int CDlgPaneView::OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex)
{
    // The plan is made from one snapshot and then carried out step by step. It may name a cell to
    // close first, and that happens even when no cell is found for the new channel. A negative
    // cell means nothing was opened, and 0 is returned.
    const view_grid::FreeCellPlan plan = view_grid::PlanOpenInFreeCell(m_state, Snapshot(), vehicleId, channel, batchIndex, IsFollowSound(),
                                                 cellenv::Setting(INI_ID_SOUND_OPEN) != 0);
    if (plan.closeFirst)
        GetCell(*plan.closeFirst)->CloseVideo();
    if (plan.cell < 0)
        return 0;
    OpenCellChannel(plan.cell, vehicleId, channel, mainStreamFlag);
    // Runs before the focus moves. OnSoundButton sets the follow flag and may open the old focus
    // cell; SetFocusCell then silences that cell and moves the sound to the new one.
    if (plan.startSound)
        OnSoundButton();
    SetFocusCell(plan.cell);
    TabChanged();
    return 1;
}

void CDlgPaneView::OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag)
{
    CPVFrameWnd* focus = GetCell(m_state.Focus());
    if (!focus)
        return;
    if (focus->IsActive())
        focus->CloseVideo();
    // If the user declines to end a VoIP call, OnSoundButton gives up, but the channel is still
    // opened.
    if (!IsFollowSound() && cellenv::Setting(INI_ID_SOUND_OPEN) != 0)
        OnSoundButton();
    OpenCellChannel(m_state.Focus(), vehicleId, channel, mainStreamFlag);
    TabChanged();
}

void CDlgPaneView::OpenChannelInCell(int vehicleId, int channel, int cellIndex)
{
    if (!GetCell(cellIndex))
        return;
    // The stream comes from a setting, not from the caller. Unlike OpenInFreeCell, this leaves the
    // focus where it is.
    OpenCellChannel(cellIndex, vehicleId, channel, cellenv::Setting(INI_ID_DRAGMAINSTREAM));
    TabChanged();
}

void CDlgPaneView::OpenLinkageVideo(int vehicleId, int channel, int mainStreamFlag, int switches, int closeSeconds,
                                    const std::wstring& alarmText)
{
    const view_grid::CellSnapshots cells = Snapshot();
    // The close timer is read only when the channel is already on the page, so that the plan can
    // weigh it against the new request. Otherwise the default value is passed.
    view_grid::CloseTimer current;
    if (const auto shown = view_grid::FindChannelCell(cells, vehicleId, channel, mainStreamFlag)) {
        bool enabled = false;
        GetCell(*shown)->GetCloseTimer(&enabled, &current.seconds);
        current.enabled = enabled ? 1 : 0;
    }
    const view_grid::LinkagePlan plan = view_grid::PlanLinkageVideo(m_state, cells, m_linkageRing, vehicleId, channel, mainStreamFlag,
                                              switches, closeSeconds, current, cellenv::Edition(13));
    CPVFrameWnd* cell = GetCell(plan.cell);
    if (!cell)
        return;
    // The running picture is left alone and only its timer changes. Restarting the open tick
    // begins the countdown anew, so a repeated alarm keeps the video open longer.
    if (plan.alreadyShown) {
        cell->SetCloseTimer(plan.shownTimer.timer.enabled != 0, plan.shownTimer.timer.seconds);
        if (plan.shownTimer.restart && cell->GetRealPlay())
            cell->GetRealPlay()->RestartOpenTick();
    } else {
        if (plan.closeFirst)
            cell->CloseVideo();
        // Scrolling goes page by page through ScrollPage, which also moves focus and sound along.
        // CanScroll is asked each time, as the plan only gives a number of steps.
        for (int i = 0; i < plan.pageScrolls; ++i)
            if (m_state.CanScroll())
                ScrollPage(true);
        // False selects real-time play instead of fluency. Mode and close timer are set before the
        // channel opens, so they are in place from the start.
        cell->SetPlayMode(false);
        cell->SetCloseTimer(plan.newTimer.enabled != 0, plan.newTimer.seconds);
        OpenCellChannel(plan.cell, vehicleId, channel, mainStreamFlag);
    }
    if (plan.setAlarmFlag)
        cell->SetAlarmCell(true);
    if (plan.clearAlarmFlag)
        cell->SetAlarmCell(false);
    if (plan.setTitle) {
        // A vehicle missing from the model gives empty names, and the title is still set with the
        // alarm text.
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        const std::wstring name = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, 1) : std::wstring();
        const std::wstring channelName = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, 3, channel) : std::wstring();
        cell->SetTitleText(view_grid::LinkageTitle(name, channelName, view_grid::CutBeforeLastBlank(alarmText)));
    }
    TabChanged();
}

void CDlgPaneView::CloseChannel(int vehicleId, int channel, int mainStreamFlag, bool forget)
{
    // The matching cells are collected before the first one is closed, so closing cannot change
    // the set. Several cells may show the channel, and all of them are handled. Without forget,
    // the channel stays remembered.
    for (int i : view_grid::CellsShowingChannel(Snapshot(), vehicleId, channel, mainStreamFlag, false)) {
        GetCell(i)->SetAlarmCell(false);
        GetCell(i)->CloseContent();
        if (forget)
            GetCell(i)->ForgetChannel();
    }
    TabChanged();
}

void CDlgPaneView::CloseFlaggedChannel(int vehicleId, int channel, int mainStreamFlag, bool forget)
{
    // The same steps as in CloseChannel; only the last argument differs, which asks for the
    // flagged cells.
    for (int i : view_grid::CellsShowingChannel(Snapshot(), vehicleId, channel, mainStreamFlag, true)) {
        GetCell(i)->SetAlarmCell(false);
        GetCell(i)->CloseContent();
        if (forget)
            GetCell(i)->ForgetChannel();
    }
    TabChanged();
}

void CDlgPaneView::CloseVehicleCells(int vehicleId)
{
    for (int i : view_grid::VehicleCells(Snapshot(), vehicleId))
        GetCell(i)->CloseVideo();
    TabChanged();
}

void CDlgPaneView::StopAllCells()
{
    // Only active cells are closed, and their channels stay remembered, so "open all" can bring
    // them back.
    for (int i : view_grid::ActiveCells(Snapshot()))
        GetCell(i)->CloseVideo();
    TabChanged();
}

void CDlgPaneView::StopAndForgetAll()
{
    // Goes through every cell, not just the active ones, because an idle cell may still remember a
    // channel that has to go.
    for (int i = 0; i < m_state.CellCount(); ++i) {
        GetCell(i)->CloseVideo();
        GetCell(i)->ForgetChannel();
    }
    TabChanged();
}

int CDlgPaneView::FindFreeCell() const
{
    return view_grid::FindFreeCell(m_state, Snapshot());
}

int CDlgPaneView::FindGroupCell(const std::wstring& name, int* index) const
{
    // Gives the index counted from 0, whereas FindPollingGroup gives a number counted from 1. On a
    // miss index is not written, and callers who need only the answer may pass null.
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (GetCell(i)->IsPollingGroup(name)) {
            if (index)
                *index = i;
            return 1;
        }
    return 0;
}

void CDlgPaneView::StopGroup(const std::wstring& name)
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (GetCell(i)->IsPollingGroup(name))
            GetCell(i)->StopPolling();
    TabChanged();
}

void CDlgPaneView::OpenGroupInCell(const std::wstring& name, int index)
{
    CPVFrameWnd* cell = GetCell(index);
    // If the cell already polls this group it is left running, since opening it again would start
    // the polling over.
    if (!cell || cell->IsPollingGroup(name))
        return;
    cell->OpenGroup(name);
    TabChanged();
}

void CDlgPaneView::ApplyAspect()
{
    // No aspect is handed over as a value, so the new one must already be stored, as
    // RunMenuCommand does before calling.
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->SetAspect(-1);
}

void CDlgPaneView::ApplyPlayPriority()
{
    // Setting 24 again: fluency (1) or real time.
    const bool fluency = cellenv::Setting(INI_ID_VIEWMODE) == 1;
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->SetPlayMode(fluency);
}

void CDlgPaneView::ApplyAspectToAllCells()
{
    // Aspect and play priority are settings for the whole program, so the host passes them to all
    // pages. Without the callback only this page follows.
    if (m_host.applyAspectToAllCells)
        m_host.applyAspectToAllCells();
    else
        ApplyAspect();
}

void CDlgPaneView::ApplyPlayPriorityToAllCells()
{
    if (m_host.applyPlayPriorityToAllCells)
        m_host.applyPlayPriorityToAllCells();
    else
        ApplyPlayPriority();
}

void CDlgPaneView::ApplyTitleSetting()
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->Relayout();
}

void CDlgPaneView::RefreshChannels()
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->RefreshChannel();
    TabChanged();
}

void CDlgPaneView::NotifyNewPicture(const _tagGPSFile& picture)
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (CPVFrameWnd* cell = GetCell(i))
            cell->NotifyNewPicture(picture);
}

void CDlgPaneView::OpenDeviceVideo(int vehicleId)
{
    if (m_host.openDeviceVideo)
        m_host.openDeviceVideo(vehicleId);
}

void CDlgPaneView::OnCellChannelChanged(int index)
{
    // A cell may report from inside CloseVideo in the destructor; TabChanged and
    // ReportFocusPtzStatus both test m_destroying and do nothing then.
    TabChanged();
    // The focus cell shows another camera: the PTZ page takes its states.
    if (index == m_state.Focus())
        ReportFocusPtzStatus();
}

void CDlgPaneView::TabChanged()
{
    // Only pages numbered from 1 up have a tab to update. The test of m_destroying keeps the host
    // from asking a half-destroyed page for its counts.
    if (m_host.updatePageTab && m_pageNumber > 0 && !m_destroying)
        m_host.updatePageTab(m_pageNumber);
}

view_grid::CellCounts CDlgPaneView::CountCells() const
{
    return view_grid::CountCells(Snapshot(), m_tabColour);
}

// ----------------------------------------------------------------- device commands

view_grid::FocusChannel CDlgPaneView::FocusChannelOf() const
{
    view_grid::FocusChannel focus;
    const CPVFrameWnd* cell = GetCell(m_state.Focus());
    if (!cell)
        return focus;
    focus.active = cell->IsActive();
    const int mode = cell->GetMode();
    // Only live and polling cells count as playing a channel. A cell showing pictures or a record
    // file can be active and yet offer no channel for device commands.
    if (mode == cellwnd::kModeLive || mode == cellwnd::kModePolling)
        focus.playsChannel = cell->GetChannel(&focus.vehicleId, &focus.channel, nullptr) != 0;
    return focus;
}

int CDlgPaneView::SendPtzCommand(int command, int parameter, int speed)
{
    const view_grid::PtzOutcome outcome = m_commands.SendPtzCommand(FocusChannelOf(), command, parameter, speed);
    // Steering a camera needs a prompt picture, so when the outcome asks for it the focus cell
    // leaves fluency mode for real time.
    if (outcome.setRealTime)
        if (CPVFrameWnd* focus = GetCell(m_state.Focus()))
            focus->SetPlayMode(false);
    if (outcome.notice)
        ShowNotice(*outcome.notice);
    return outcome.result;
}

int CDlgPaneView::DigitalPtz(int command)
{
    const view_grid::FocusChannel channel = FocusChannelOf();
    // The rules in m_commands turn the command into a step or a notice; the page only carries out
    // the step. The result is 1 when a step was applied and 0 when there was none or no focus
    // cell.
    const view_grid::DigitalPtzOutcome outcome = m_commands.DigitalPtz(channel, command);
    if (outcome.notice)
        ShowNotice(*outcome.notice);
    CPVFrameWnd* focus = GetCell(m_state.Focus());
    if (!outcome.step || !focus)
        return 0;
    const view_grid::DigitalPtzStep& step = *outcome.step;
    switch (step.kind) {
    // Zooming reuses the wheel path: 120 is one wheel notch forward, -120 one notch back, and 0
    // moves to the point without changing the zoom.
    case view_grid::DigitalPtzStep::Kind::ZoomIn: focus->ZoomByWheel(step.x, step.y, 120); break;
    case view_grid::DigitalPtzStep::Kind::ZoomOut: focus->ZoomByWheel(step.x, step.y, -120); break;
    case view_grid::DigitalPtzStep::Kind::PanTo: focus->ZoomByWheel(step.x, step.y, 0); break;
    case view_grid::DigitalPtzStep::Kind::Turn: {
        // The turn is stored in the mirror settings of the channel first, and the resulting mode
        // then goes to the player. Without a player the stored value still changes.
        const int mode =
            view_grid::ApplyDigitalTurn(*CMirrorConfig::GetInstance(), channel.vehicleId, channel.channel, step.degrees);
        if (CPVPlay* player = focus->GetCurrentPlayer())
            player->SetMirror(mode);
        break;
    }
    }
    return 1;
}

int CDlgPaneView::SetVideoColor(const video_color_rules::VideoColor& colour)
{
    const view_grid::ColourOutcome outcome = m_commands.SetVideoColor(FocusChannelOf(), colour);
    if (outcome.notice)
        ShowNotice(*outcome.notice);
    // The colour page can be answered here at once or later from the result message handler, so
    // its callback must cope with both moments.
    if (outcome.answerColourPage && m_host.colourAnswered)
        m_host.colourAnswered();
    return outcome.sent ? 1 : 0;
}

void CDlgPaneView::ShowNotice(const view_grid::Notice& notice)
{
    // A text id other than 0 wins over the literal text; the title is always given by id.
    const std::wstring text = notice.textId ? cellenv::Text(notice.textId) : notice.text;
    ShowPopupTip(text, cellenv::Text(notice.titleId));
}

void CDlgPaneView::ShowPopupTip(const std::wstring& text, const std::wstring& title)
{
    if (m_host.showPopupTip)
        m_host.showPopupTip(text, title);
}

void CDlgPaneView::AddEvent(int kind, int flag, const std::wstring& text)
{
    if (m_host.addEvent)
        m_host.addEvent(kind, flag, text);
}

void CDlgPaneView::OnWheel(wxMouseEvent& event)
{
    // Without Ctrl the wheel is passed on, so normal scrolling elsewhere keeps working.
    if (!event.ControlDown()) {
        event.Skip();
        return;
    }
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "Flag:%d zDelta:%d", 1, event.GetWheelRotation());
    const view_grid::DigitalPtzOutcome outcome = m_commands.DigitalZoom(FocusChannelOf(), view_grid::WheelZoomStep(event.GetWheelRotation()));
    if (outcome.notice)
        ShowNotice(*outcome.notice);
    // The step only tells whether zooming is allowed. The zoom itself uses the raw rotation at the
    // fixed point 500, 500, not at the pointer's position.
    if (outcome.step)
        if (CPVFrameWnd* focus = GetCell(m_state.Focus()))
            focus->ZoomByWheel(500, 500, event.GetWheelRotation());
}

void CDlgPaneView::OnTimerTick(uint32_t id)
{
    if (id != kTimerCheck)
        return;
    // The cells get true on every host except the preview (kind 0).
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->CheckTimeouts(m_hostKind != 0);
}

// ----------------------------------------------------------------- what the cells ask of the program

void CDlgPaneView::MoveCell(int index, bool up)
{
    // At either end the neighbour does not exist: moving cell 0 up gives -1, GetCell answers null
    // and nothing happens. Moving cell 3 up swaps it with cell 2.
    const int neighbour = up ? index - 1 : index + 1;
    if (GetCell(index) && GetCell(neighbour))
        SwapCells(index, neighbour);
}

void CDlgPaneView::ForgetInOtherCells(int exceptIndex, int vehicleId, int channel, int mainStreamFlag)
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (i != exceptIndex)
            GetCell(i)->ForgetIfShowing(vehicleId, channel, mainStreamFlag);
}

void CDlgPaneView::SaveCellCapture(int vehicleId, int channel, const std::wstring& path)
{
    CCaptureRecordList::GetInstance()->SaveCellCapture(vehicleId, channel, path);
}

void CDlgPaneView::RemoteSnapshot(int vehicleId, int channel)
{
    if (IViewPageLinks* links = GetViewPageLinks())
        links->QueueSnapshot(vehicleId, channel);
}

void CDlgPaneView::StartRecord(int vehicleId, int channel, int mainStreamFlag)
{
    CVideoRecord* records = CVideoRecord::GetInstance();
    if (records->CheckRecordLimit())
        records->StartRecord(vehicleId, channel, mainStreamFlag, 0);
    // Titles are renewed in all cells, since more than one may show this channel, and also when
    // the record limit refused the start.
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->RefreshTitle();
}

void CDlgPaneView::StopRecord(int vehicleId, int channel, int)
{
    CVideoRecord::GetInstance()->StopRecord(vehicleId, channel);
    for (int i = 0; i < m_state.CellCount(); ++i)
        GetCell(i)->RefreshTitle();
}

void CDlgPaneView::ShowDeviceControl(int vehicleId)
{
    CDlgPaneDev* devicePane = CurrentDevicePane();
    if (!devicePane)
        return;
    // The message carries no vehicle, so the device pane has to have the right one selected before
    // it is sent.
    devicePane->SelectVehicleItem(vehicleId);
    wnd::Send(devicePane->GetTargetId(), panedev::UM_CLEAR_ALARM_COMMAND);
}

void CDlgPaneView::SendDeviceFlip(int vehicleId, int channel, int command)
{
    CDlgPaneDev* devicePane = CurrentDevicePane();
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // Only the two picture flip commands get through; any other number is dropped before the
    // pane's selection is touched.
    if (!devicePane || !vehicle ||
        (command != pane_view_impl::kDeviceFlipCommand && command != pane_view_impl::kDeviceMirrorCommand))
        return;
    devicePane->SelectVehicleItem(vehicleId);
    devicePane->Commands().SendChannelControl(vehicle, channel, command);
}

const wxBitmap* CDlgPaneView::GetEmptyCellPicture() const
{
    // The pointer refers to the page's own member, so it is valid only as long as the page lives.
    return m_emptyCellPicture.IsOk() ? &m_emptyCellPicture : nullptr;
}

std::optional<unsigned int> CDlgPaneView::RecordingSeconds(int vehicleId, int channel) const
{
    CVideoRecord* records = CVideoRecord::GetInstance();
    // Looks for a recording under stream flag 1 first and falls back to flag 0. No value means
    // neither is being recorded, which differs from a recording that has run for 0 seconds.
    CPVDataRecord* recorder = records->Find(vehicleId, channel, 1);
    if (!recorder)
        recorder = records->Find(vehicleId, channel, 0);
    if (!recorder)
        return std::nullopt;
    // Whole seconds, rounded down: 1999 ms counts as 1.
    return (platform::GetTickCount() - recorder->GetStartTick()) / 1000u;
}

void CDlgPaneView::ReportFocusPtzStatus()
{
    // Only the preview's grid steers the PTZ page, and a hidden tab does not.
    IViewPageLinks* links = GetViewPageLinks();
    // Leaving here sends nothing at all, so the PTZ page keeps the states another grid or tab gave
    // it.
    if (!links || m_hostKind != 0 || m_destroying || !IsShown())
        return;
    const CPVFrameWnd* focus = GetCell(m_state.Focus());
    int vehicleId = 0;
    int channel = 0;
    long device = 0;
    // A vehicle that is no longer in the model also leaves device at 0, so both states are then
    // sent as off.
    if (focus && focus->GetLiveChannel(&vehicleId, &channel, nullptr)) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    }
    // A focus without a camera shows both off rather than the last camera's.
    links->SetPtzStatus(device ? COMMONDEV_GetPTZStatus(device, pane_view_impl::kPtzLightBit, channel) : 0,
                        device ? COMMONDEV_GetPTZStatus(device, pane_view_impl::kPtzWiperBit, channel) : 0);
}

// ----------------------------------------------------------------- orientation menu

void CDlgPaneView::ShowOrientationMenu()
{
    CPVFrameWnd* focus = GetCell(m_state.Focus());
    int vehicleId = 0;
    int channel = 0;
    // Without a channel the menu can still open, but its entries are built disabled and a choice
    // is not carried out.
    const bool hasChannel = focus && focus->GetChannel(&vehicleId, &channel, nullptr) && vehicleId != 0;
    const menu_fragments::Context context = menu_fragments::Current();
    CMirrorConfig* mirror = CMirrorConfig::GetInstance();
    // Rotation, flip and ratio are merged into one value, from which each group of entries takes
    // its own ticks.
    const int bits = hasChannel ? mirror->ReadRotate(vehicleId, channel) | mirror->ReadFlip(vehicleId, channel) |
                                      mirror->ReadRatio(vehicleId, channel)
                                : 0;
    CMenuManager menu;
    // The running insert position: the helpers advance it as they add entries. If it is still 0
    // after all of them, nothing was added and no empty menu is opened.
    int at = 0;
    if (cellenv::Setting(INI_ID_MIRROR_ENABLE) != 0) {
        menu_fragments::AddRotateItems(menu, at, bits, !hasChannel, context);
        menu.InsertSeparatorAt(at);
        menu_fragments::AddMirrorItems(menu, at, bits, !hasChannel, context);
        menu.InsertSeparatorAt(at);
        menu_fragments::AddRatioItems(menu, at, bits, !hasChannel, context);
    }
    menu_fragments::AddDeviceFlipItems(menu, at, !hasChannel, context);
    if (at == 0)
        return;
    CCxButton* button = GetButton(view_grid::kButtonOrientation);
    const wxPoint point = button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxPoint(0, 0);
    if (const int command = menu.TrackAt(this, point); command && focus && hasChannel)
        focus->ExecuteCommand(command);
}

// ----------------------------------------------------------------- titles and timers of channels

void CDlgPaneView::RefreshVehicleTitles(int vehicleId, int channel)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return;
    // A vehicle "Bus 7" with channel "Front" gives "Bus 7 - Front ", with the blank at the end
    // kept.
    const std::wstring title =
        COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L" - " + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, channel) + L" ";
    if (m_hostKind == 2) {
        // The playback page shows its record in the first cell, so the title goes there without
        // asking which channel the cell shows.
        if (CPVFrameWnd* first = GetCell(0))
            first->SetTitleText(title);
        return;
    }
    for (int i = 0; i < m_state.CellCount(); ++i) {
        CPVFrameWnd* cell = GetCell(i);
        if (cell->IsActive() && cell->IsShowing(vehicleId, channel, 0))
            cell->SetTitleText(title);
    }
}

void CDlgPaneView::RestartAutoClose()
{
    // Caps the loop together with the cell count: a page of 9 cells handles 9, a page of 64 only
    // the first 16. Polling cells are left out, as are cells without a live player.
    constexpr int kFirstCells = 16;
    for (int i = 0; i < kFirstCells && i < m_state.CellCount(); ++i) {
        CPVFrameWnd* cell = GetCell(i);
        if (cell->IsActive() && cell->GetMode() != cellwnd::kModePolling && cell->GetRealPlay())
            cell->GetRealPlay()->RestartOpenTick();
    }
}

// ----------------------------------------------------------------- pictures and record files

int CDlgPaneView::OpenPictureCell(int vehicleId)
{
    // With no free cell the lookup of the cell gives null and 0 is returned. Focus and tab move
    // only after the pictures really opened.
    const int index = view_grid::FindFreeCell(m_state, Snapshot());
    CPVFrameWnd* cell = GetCell(index);
    if (!cell || !cell->OpenChannel(vehicleId, 0, 0, CPVFrameWnd::kOpenPictures))
        return 0;
    SetFocusCell(index);
    TabChanged();
    return 1;
}

int CDlgPaneView::FindPictureCell(int vehicleId, int* index) const
{
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (GetCell(i)->IsPictureOf(vehicleId)) {
            if (index)
                *index = i;
            return 1;
        }
    return 0;
}

void CDlgPaneView::ClosePictureCell(int vehicleId)
{
    // Does not stop at the first hit, unlike FindPictureCell, so every picture cell of the vehicle
    // is closed.
    for (int i = 0; i < m_state.CellCount(); ++i)
        if (GetCell(i)->IsPictureOf(vehicleId))
            GetCell(i)->CloseVideo();
    TabChanged();
}

int CDlgPaneView::PlayRecordInFirstCell(const std::wstring& path)
{
    CPVFrameWnd* first = GetCell(0);
    if (!first)
        return 0;
    // A cell already in sequence mode is not closed first, so one record file can follow another
    // in it. Anything else playing there has to go.
    if (first->IsActive() && first->GetMode() != cellwnd::kModeSequence)
        first->CloseVideo();
    return first->OpenPictureFile(path);
}

wxWindow* CDlgPaneView::GetFirstCellVideoWindow() const
{
    CPVFrameWnd* first = GetCell(0);
    return first ? first->VideoWindow() : nullptr;
}

void CDlgPaneView::SetCellTitle(const std::wstring& text, int index)
{
    if (CPVFrameWnd* cell = GetCell(index))
        cell->SetTitleText(text);
}

// ----------------------------------------------------------------- channel groups

void CDlgPaneView::ToggleGroup(int groupIndex)
{
    // An empty name means the index does not stand for a group, so the command is ignored.
    const std::wstring name = CMgrChannelGroup::GetInstance()->GetName(groupIndex);
    if (name.empty())
        return;
    // With the callback a group polling on any page counts as shown, so the same command stops it
    // wherever it runs. Stopping below uses the same reach. A new group, in contrast, opens only
    // in a free cell of this page.
    const bool shown = m_host.anyPagePollsGroup ? m_host.anyPagePollsGroup(name) : FindGroupCell(name, nullptr) != 0;
    const int freeCell = FindFreeCell();
    switch (view_grid::DecideGroupToggle(shown, freeCell)) {
    case view_grid::GroupAction::StopEverywhere:
        if (m_host.stopGroupOnAllPages)
            m_host.stopGroupOnAllPages(name);
        else
            StopGroup(name);
        break;
    case view_grid::GroupAction::OpenInCell:
        OpenGroupInCell(name, freeCell);
        break;
    case view_grid::GroupAction::NoFreeCell:
        ShowMsgTipById(view_grid::kNoFreeCellText, std::wstring(), kMsgTipNotice);
        break;
    }
}
