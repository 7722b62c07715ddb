// A video cell: title strip, view, players, drops, menu and commands.
#include "tarvenor/video/cells/pv_frame_wnd.h"

#include "base/log_writer.h"
#include "components/libvideodraw/video_draw_target.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "controls/window/clipboard_formats.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/cell_layout_rules.h"
#include "tarvenor/video/cells/cell_menu_rules.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/drop_payloads.h"
#include "tarvenor/video/cells/zoom_list.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_polling.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/orientation/orientation_change.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/snapshots/picture_play.h"
#include "tarvenor/video/streams/video_data_recv.h"

#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pv_frame_detail {

// Commands of a cell.
enum CellCommand : int {
    kCmdCloseVideo = 32818,
    kCmdSoundOn = 32819,
    kCmdSoundOff = 32870,
    kCmdCapture = 32820,
    kCmdRemoteSnapshot = 32798,
    kCmdPolling = 32823,
    kCmdPausePolling = 33295,
    kCmdOpenAllChannels = 32836,
    kCmdCloseAllChannels = 32837,
    kCmdMoveUp = 32775,
    kCmdMoveDown = 32777,
    kCmdDeviceControl = 33142,
    // Upper end of the channel command range that starts at menu_fragments::kCmdFirstChannel.
    // ExecuteCommand turns an id of the range into a channel index by subtraction, and
    // RealPlayFacts stops collecting channel names here, so both have to use the same bounds.
    kCmdLastChannel = 32987,
};

// Language texts of the cell.
enum CellText : int {
    kTextChannelShown = 16047,
    kTextGroupPolled = 66016,
    kTextPollingPrefix = 16119,
    kTextStreamErrorTitle = 31066,
    kTextOpenAllChannels = 84601,
    kTextStartPolling = 16009,
    kTextStopPolling = 16010,
    kTextPausePolling = 16141,
    kTextResumePolling = 16142,
    kTextPlaySubmenu = 39006,
    kTextAspectSubmenu = 39005,
    kTextMoveDown = 16059,
    kTextMoveUp = 16060,
    kTextDeviceControl = 20036,
    kTextCloseVideo = 16008,
    kTextCapture = 16045,
};

// Vehicle string properties: the name, and a channel's name.
constexpr int kCellVehicleName = 1;
constexpr int kCellChannelName = 3;

// One runner shared by all cells. The function-local static is built on first use, so
// SetDragRunner may be called before any cell exists. While it is empty, StartCellDrag runs the
// system's drag loop.
CPVFrameWnd::DragRunner& CellDragRunner()
{
    static CPVFrameWnd::DragRunner runner;
    return runner;
}

// The format comes from the language texts and must hold a single integer placeholder, which takes
// the number.
std::wstring FormatNumber(const std::wstring& format, int number)
{
    return wxString::Format(wxString(format), number).ToStdWstring();
}

// The page of a cell made without one: nothing to capture into, record or
// command, and no other cell.
class CLooseCellHost : public IPVCellHost {
public:
    bool IsMoveCellsEnabled() const override { return false; }
    void MoveCell(int, bool) override {}
    void SaveCellCapture(int, int, const std::wstring&) override {}
    void RemoteSnapshot(int, int) override {}
    void StartRecord(int, int, int) override {}
    void StopRecord(int, int, int) override {}
    void ShowDeviceControl(int) override {}
    void SendDeviceFlip(int, int, int) override {}
    const wxBitmap* GetEmptyCellPicture() const override { return nullptr; }
    std::optional<unsigned int> RecordingSeconds(int, int) const override { return std::nullopt; }
};

} // namespace pv_frame_detail

using namespace pv_frame_detail;

// m_host is never null after construction, which is why the rest of the class calls it unchecked.
// Members are initialised in the order of their declaration, so m_looseHost must be declared
// before m_host, which borrows its pointer. A host that is passed in is not owned and has to
// outlive the cell's use of it.
CPVFrameWnd::CPVFrameWnd(wxWindow* parent, IPVCellHost* host, int index, wxWindowID id)
    : CMessageWindowT<wxWindow>(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN),
      m_looseHost(host ? nullptr : std::make_unique<CLooseCellHost>()), m_host(host ? host : m_looseHost.get()),
      m_index(index)
{
    // The paint handler draws the whole background itself. This style keeps the system from
    // erasing the window first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        CStaticObject<CUIManager>::GetInstance()->DrawPVFramWnd(dc, this);
    });
    // The children and players come before the bindings below: OnSize reaches Relayout, which uses
    // m_title and m_view unchecked, and the message handlers use the players.
    CreateChildren();
    BindMessages();
    Bind(wxEVT_SIZE, &CPVFrameWnd::OnSize, this);
    // Esc and Enter inside a cell are ordinary keys, never dialog keys: the
    // hook stops them before the dialog and lets the key events through.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
            event.DoAllowNextEvent();
        else
            event.Skip();
    });
}

CPVFrameWnd::~CPVFrameWnd()
{
    // Detached before a player is stopped or freed, because the handlers set up in BindMessages
    // use m_realPlay, m_polling and m_picturePlay.
    DetachMessages();
    // The players let go of the render target before the video window goes.
    if (m_polling)
        m_polling->StopPolling();
    if (m_realPlay)
        m_realPlay->Close();
    m_picturePlay.reset();
    m_polling.reset();
    m_realPlay.reset();
}

void CPVFrameWnd::CreateChildren()
{
    m_title = new CPVTitleWnd(this, this);
    m_view = new CPVViewWnd(this, this);
    m_realPlay = std::make_unique<CPVRealPlay>();
    m_polling = std::make_unique<CPVPolling>();
    // Both players draw on the same render target, so they must not run together. The opening
    // methods keep to this by refusing unless the mode is empty, or by closing the cell first.
    for (CPVPlay* player : {static_cast<CPVPlay*>(m_realPlay.get()), static_cast<CPVPlay*>(m_polling.get())})
        player->SetRenderTarget(m_view->GetVideo()->GetRenderTarget());
    RefreshPlayerLinks();
    SetInfoText(std::wstring());
}

// Gives both players a fresh copy of the cell's identity: message target, page, index and host
// kind. The copy goes stale when the cell is renumbered, so SetIndex calls this too. Without a
// device pane, link.devicePane keeps its default value.
void CPVFrameWnd::RefreshPlayerLinks()
{
    cells::PVCellLink link;
    link.cell = GetTargetId();
    // The device pane of the running main window (made after the pages):
    // looked up again before every open.
    if (CDlgPaneDev* devicePane = CurrentDevicePane())
        link.devicePane = devicePane->GetTargetId();
    link.pageId = m_host->GetPageId();
    link.index = m_index;
    link.paneMode = m_host->GetPaneMode();
    m_realPlay->SetCellLink(link);
    m_polling->SetCellLink(link);
}

void CPVFrameWnd::SetIndex(int index)
{
    m_index = index;
    RefreshPlayerLinks();
}

void CPVFrameWnd::BindMessages()
{
    // The first parameter carries the address of the reporting player, used purely as an identity
    // and not dereferenced. ShowingPlayer answers null in the empty and picture modes, so a report
    // still queued when the cell was closed is dropped too.
    OnMessage(cells::UM_STREAM_ERROR, [this](WPARAM player, LPARAM lParam, wnd::MessagePayload&) {
        // A late report of a player the cell no longer shows closes nothing.
        if (player != reinterpret_cast<WPARAM>(ShowingPlayer()))
            return LRESULT(0);
        OnStreamError(static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(cells::UM_CELL_VIEW_TEXT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take yields nothing when the payload holds no string, and the message then leaves the
        // view text as it was.
        if (auto text = payload.Take<std::wstring>())
            m_view->GetVideo()->SetViewText(*text);
        return LRESULT(0);
    });
    OnMessage(cells::UM_CELL_TITLE, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (auto text = payload.Take<std::wstring>())
            SetTitleText(*text);
        return LRESULT(0);
    });
    OnMessage(CPicturePlay::kPictureShownMessage, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // The message can still be queued when the cell has been closed or has changed its mode,
        // so both the object and the mode are checked before the title is read.
        if (m_picturePlay && m_mode == cellwnd::kModePictures) {
            SetInfoText(m_picturePlay->GetTitleText());
            VideoWindow()->Refresh(false);
        }
        return LRESULT(0);
    });
}

// ----------------------------------------------------------------- layout

void CPVFrameWnd::OnSize(wxSizeEvent& event)
{
    Relayout();
    event.Skip();
}

void CPVFrameWnd::Relayout()
{
    const wxSize size = GetClientSize();
    const auto layout = cells::LayoutCell({0, 0, size.x, size.y}, cellenv::TitlesShown(), m_hosted);
    // A cell smaller than its title strip (a pane not yet laid out) leaves
    // the view empty rather than of negative size.
    m_title->SetSize(layout.title.left, layout.title.top, std::max(0, layout.title.Width()),
                     std::max(0, layout.title.Height()));
    m_view->SetSize(layout.view.left, layout.view.top, std::max(0, layout.view.Width()),
                    std::max(0, layout.view.Height()));
    // The hidden flag counts in a hosted cell alone; elsewhere the view is shown whatever
    // m_hiddenView says.
    m_view->Show(!m_hosted || !m_hiddenView);
    m_view->Relayout();
    m_title->Refresh(false);
}

void CPVFrameWnd::SetHiddenView(bool hidden)
{
    m_hiddenView = hidden;
    Relayout();
}

CPVVideoWnd* CPVFrameWnd::VideoWindow() const
{
    return m_view->GetVideo();
}

int CPVFrameWnd::GetEffectiveAspect() const
{
    return cells::EffectiveAspect(m_aspect, cellenv::Setting(INI_ID_VIEWSIZE));
}

void CPVFrameWnd::SetAspect(int aspect)
{
    m_aspect = aspect;
    m_view->Relayout();
}

// ----------------------------------------------------------------- channels

void CPVFrameWnd::AfterLiveOpen(bool soundBySetting)
{
    // The mode and the current player are set first because OpenSound below depends on them:
    // without m_current it returns at once, and it asks for the channel's sound only in live mode.
    m_mode = cellwnd::kModeLive;
    m_current = m_realPlay.get();
    CPVVideoWnd* video = VideoWindow();
    video->SetVideoOpen(true);
    video->SetViewText(std::wstring());
    m_realPlay->SetTitle(m_realPlay->GetVehicleId(), m_realPlay->GetChannelIndex(), std::wstring());
    // Two ways to start with sound. Under follow sound the selected cell gets it in any case.
    // Otherwise the caller must have allowed it and the sound setting must be on: OpenChannel
    // passes false, while Reopen and OpenChannelCommand pass true.
    if (m_host->IsFollowSound() && m_host->GetSelectedIndex() == m_index)
        OpenSound();
    else if (soundBySetting && cellenv::Setting(INI_ID_SOUND_OPEN) != 0)
        OpenSound();
    RefreshTitle();
    m_view->Relayout();
    // Exactly this vehicle, channel and stream flag are forgotten elsewhere, so that another cell
    // does not go on offering to reopen a channel now running here. The host is told of the change
    // last, when the cell is fully set up.
    m_host->ForgetInOtherCells(m_index, m_realPlay->GetVehicleId(), m_realPlay->GetChannelIndex(),
                               m_realPlay->GetMainStreamFlag());
    m_host->OnCellChannelChanged(m_index);
}

// Opens live video or vehicle pictures in an empty cell and returns 0 when nothing was opened. A
// busy cell is refused without any notice to the host, so callers that want to replace the content
// close it first, as OpenFromDrag does. Once past that test, the host hears OnCellChannelChanged
// on failure as well as on success.
int CPVFrameWnd::OpenChannel(int vehicleId, int channel, int mainStreamFlag, int kind)
{
    if (m_mode != cellwnd::kModeEmpty)
        return 0;
    if (kind == kOpenPictures)
        return OpenPictures(vehicleId);
    if (kind != kOpenLive) {
        m_host->OnCellChannelChanged(m_index);
        return 0;
    }
    RefreshPlayerLinks();
    const int opened = m_realPlay->OpenChannel(vehicleId, channel, mainStreamFlag);
    if (opened)
        AfterLiveOpen(false);
    else
        m_host->OnCellChannelChanged(m_index);
    return opened;
}

int CPVFrameWnd::OpenPictures(int vehicleId)
{
    // The vehicle is looked up before anything changes, so an unknown id leaves the cell empty.
    // Pictures have no CPVPlay, so m_current is not set here, and sound, capture and wheel zoom
    // find no player to act on.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle) {
        m_host->OnCellChannelChanged(m_index);
        return 0;
    }
    m_picturePlay = std::make_unique<CPicturePlay>(GetTargetId());
    m_picturePlay->Init(vehicleId, COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT));
    m_picturePlay->Start();
    m_mode = cellwnd::kModePictures;
    SetInfoText(m_picturePlay->GetTitleText());
    VideoWindow()->Refresh(false);
    m_host->OnCellChannelChanged(m_index);
    return 1;
}

int CPVFrameWnd::OpenPictureFile(const std::wstring& path)
{
    // Sequence mode is let through as well as empty, so pictures can follow one another in the
    // cell without closing it between them; the playback object is then used again.
    if (m_mode != cellwnd::kModeEmpty && m_mode != cellwnd::kModeSequence)
        return 0;
    if (!m_picturePlayback)
        m_picturePlayback = std::make_unique<CPicturePlayback>();
    const bool loaded = m_picturePlayback->Load(path);
    // The mode changes whether or not the file loaded, so a return of 0 from here does not mean
    // that the cell is still empty. CloseVideo is what brings it back.
    m_mode = cellwnd::kModeSequence;
    // A frame a player left on the target would paint over the picture.
    VideoWindow()->GetRenderTarget()->Clear();
    VideoWindow()->Refresh(false);
    return loaded ? 1 : 0;
}

void CPVFrameWnd::NotifyNewPicture(const _tagGPSFile& notice)
{
    // Only for the vehicle whose pictures this cell shows.
    const std::string device(notice.szDevIDNO, strnlen(notice.szDevIDNO, sizeof notice.szDevIDNO));
    // The notice names a device while the picture player knows its vehicle id, so the device is
    // first resolved to its vehicle. An unknown device gives 0 and the notice is ignored.
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
    if (m_picturePlay && m_picturePlay->IsRunning() && vehicle &&
        COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) == m_picturePlay->GetVehicleId())
        m_picturePlay->NotifyNewPicture(notice);
}

void CPVFrameWnd::DrawPicture(wxDC& dc, const wxRect& rect)
{
    if (m_mode == cellwnd::kModePictures && m_picturePlay)
        m_picturePlay->Draw(dc, rect);
    else if (m_mode == cellwnd::kModeSequence && m_picturePlayback)
        m_picturePlayback->Draw(dc, rect);
}

// Opens again the channel that the live player still remembers after a close. A vehicle id of 0
// means that it remembers none.
int CPVFrameWnd::Reopen(int privilegeKind)
{
    if (m_mode != cellwnd::kModeEmpty || m_realPlay->GetVehicleId() == 0)
        return 0;
    // A channel another cell of the page shows already is not opened twice.
    if (const int shownIn = m_host->FindOpenChannel(m_realPlay->GetVehicleId(), m_realPlay->GetChannelIndex(),
                                                    m_realPlay->GetMainStreamFlag(), m_index)) {
        ShowMsgTip(FormatNumber(cellenv::Text(kTextChannelShown), shownIn), std::wstring(), kMsgTipNotice);
        return 0;
    }
    RefreshPlayerLinks();
    const int opened = m_realPlay->Reopen(privilegeKind);
    if (opened) {
        // Focus moves before AfterLiveOpen, which compares the page's selected index with this
        // cell to decide whether follow sound applies. The other way round, the reopened cell
        // could still count as unselected.
        m_host->SetFocusCell(m_index);
        AfterLiveOpen(true);
    }
    return opened;
}

void CPVFrameWnd::CloseVideo()
{
    wxBusyCursor wait;
    if (m_hosted && m_hiddenView)
        SetHiddenView(false);
    // The mode tells which player or picture object has to stop, so this must run before
    // ClearContent sets the mode to empty. Stopping first also means the render target is cleared
    // after its player has ended. An empty cell stops nothing but is still cleared and reported to
    // the host.
    switch (m_mode) {
    case cellwnd::kModeLive:
        m_realPlay->Close();
        break;
    case cellwnd::kModePolling:
        m_polling->StopPolling();
        break;
    case cellwnd::kModePictures:
        m_picturePlay.reset(); // stops its worker
        break;
    case cellwnd::kModeSequence:
        m_picturePlayback.reset();
        break;
    default:
        break;
    }
    ClearContent();
    m_host->OnCellChannelChanged(m_index);
}

void CPVFrameWnd::CloseContent()
{
    CloseVideo();
}

// Resets what the cell shows without stopping a player, so callers stop it beforehand.
// LoadLastChannel and SetChannel also use it on an empty cell, to have the title rewritten.
void CPVFrameWnd::ClearContent()
{
    CPVVideoWnd* video = VideoWindow();
    video->CancelMouse();
    video->ClearSelection();
    video->SetVideoOpen(false);
    video->GetRenderTarget()->Clear();
    m_alarmCell = false;
    m_title->SetFlowShown(false);
    m_current = nullptr;
    m_mode = cellwnd::kModeEmpty;
    // A position in the zoom list, not a percentage. Starting again from 0 keeps the zoom of the
    // old picture from being carried over to the next one.
    m_zoomIndex = 0;
    // A loaded group outlives the end of polling, so that the menu can start it again. Its name
    // therefore takes the title before the channel that the live player remembers.
    if (m_polling->HasGroup())
        m_title->SetTitleText(m_polling->GetGroupName());
    else
        m_realPlay->SetTitle(m_realPlay->GetVehicleId(), m_realPlay->GetChannelIndex(), std::wstring());
    video->UpdatePlayButton();
    video->Refresh(false);
    m_view->Refresh(false);
    m_title->Refresh(false);
}

void CPVFrameWnd::CloseIfVehicle(int vehicleId)
{
    if (m_realPlay->GetVehicleId() == vehicleId && m_mode != cellwnd::kModeEmpty)
        CloseVideo();
}

int CPVFrameWnd::StartPolling(const std::wstring& group)
{
    if (m_mode != cellwnd::kModeEmpty)
        return 0;
    RefreshPlayerLinks();
    // The group is loaded before the mode changes: if that fails, the cell stays empty and can be
    // opened with something else.
    if (!m_polling->LoadGroup(group))
        return 0;
    m_mode = cellwnd::kModePolling;
    m_current = m_polling.get();
    VideoWindow()->SetVideoOpen(true);
    VideoWindow()->UpdatePlayButton();
    m_host->OnCellChannelChanged(m_index);
    return 1;
}

void CPVFrameWnd::StopPolling()
{
    if (m_mode != cellwnd::kModePolling)
        return;
    CloseVideo();
}

// Opens a dropped channel in place of the current content. The checks run before the close, so a
// vehicle that is unknown or offline, or a channel shown in another cell, leaves the running
// picture alone. Focus moves to the cell as soon as the vehicle proves to be online, even if
// nothing is opened afterwards.
void CPVFrameWnd::OpenFromDrag(int vehicleId, int channel)
{
    wxBusyCursor wait;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle || !CheckVideoDeviceOnline(vehicle, true))
        return;
    m_host->SetFocusCell(m_index);
    // The stream is chosen by the drag setting, not by the drop. If the cell already shows this
    // channel with the same flag it is left running; with the other flag the test fails and the
    // channel is reopened on the chosen stream.
    const int flag = cellenv::Setting(INI_ID_DRAGMAINSTREAM);
    if (IsShowing(vehicleId, channel, flag))
        return;
    if (const int other = m_host->FindOpenChannel(vehicleId, channel, flag, m_index)) {
        ShowMsgTip(FormatNumber(cellenv::Text(kTextChannelShown), other), std::wstring(), kMsgTipNotice);
        return;
    }
    if (m_mode != cellwnd::kModeEmpty)
        CloseContent();
    OpenChannel(vehicleId, channel, flag, kOpenLive);
}

void CPVFrameWnd::OpenGroup(const std::wstring& name)
{
    const ChannelGroup* group = CMgrChannelGroup::GetInstance()->Find(name);
    if (!group || group->channels.empty())
        return;
    if (const int other = m_host->FindPollingGroup(name, m_index)) {
        ShowMsgTip(wxString::Format(wxString(cellenv::Text(kTextGroupPolled)), wxString(name), other).ToStdWstring(),
                   std::wstring(), kMsgTipNotice);
        return;
    }
    // A group of one has nothing to rotate through, so it is opened as plain live video, with the
    // online and duplicate checks of OpenFromDrag.
    if (group->channels.size() == 1) {
        const ChannelPair pair = group->channels.front();
        OpenFromDrag(pair.first, pair.second);
        return;
    }
    if (m_mode != cellwnd::kModeEmpty)
        CloseContent();
    // Searching from -1 starts at the front of the group, and a negative result means that no
    // channel is online. Polling starts all the same; the result just decides whether the notice
    // follows.
    const bool anyOnline = CPVPolling::NextOnlinePair(group->channels, -1) >= 0;
    StartPolling(name);
    if (!anyOnline)
        ShowMsgTip(L"此分组没有在线车辆", std::wstring(), kMsgTipNotice);
}

// The stream flag has to match as well, so the main and the other stream of one channel count as
// different. Polling a channel does not count as showing it.
bool CPVFrameWnd::IsShowing(int vehicleId, int channel, int mainStreamFlag) const
{
    return m_mode == cellwnd::kModeLive && m_realPlay->GetVehicleId() == vehicleId &&
           m_realPlay->GetChannelIndex() == channel && m_realPlay->GetMainStreamFlag() == mainStreamFlag;
}

const CPVPlay* CPVFrameWnd::ShowingPlayer() const
{
    if (m_mode == cellwnd::kModeLive)
        return m_realPlay.get();
    if (m_mode == cellwnd::kModePolling)
        return m_polling.get();
    return nullptr;
}

// Return value and outputs are separate answers. Live and polling return 1 with the channel on
// show. Empty returns 0 but still fills in the channel that the live player remembers. The picture
// modes return 0 and leave the outputs untouched, so callers set them to 0 beforehand. Any pointer
// may be null.
int CPVFrameWnd::ChannelOf(int* vehicleId, int* channel, int* mainStreamFlag) const
{
    int v = 0;
    int c = 0;
    int f = 0;
    int result = 0;
    switch (m_mode) {
    case cellwnd::kModePolling:
        // A polled channel brings no stream flag, so mainStreamFlag is reported as 0.
        m_polling->GetChannel(&v, &c);
        result = 1;
        break;
    case cellwnd::kModeLive:
        v = m_realPlay->GetVehicleId();
        c = m_realPlay->GetChannelIndex();
        f = m_realPlay->GetMainStreamFlag();
        result = 1;
        break;
    case cellwnd::kModeEmpty:
        v = m_realPlay->GetVehicleId();
        c = m_realPlay->GetChannelIndex();
        f = m_realPlay->GetMainStreamFlag();
        break;
    default:
        return 0;
    }
    if (vehicleId)
        *vehicleId = v;
    if (channel)
        *channel = c;
    if (mainStreamFlag)
        *mainStreamFlag = f;
    return result;
}

int CPVFrameWnd::GetChannel(int* vehicleId, int* channel, int* mainStreamFlag) const
{
    return ChannelOf(vehicleId, channel, mainStreamFlag);
}

int CPVFrameWnd::GetLiveChannel(int* vehicleId, int* channel, int* mainStreamFlag) const
{
    // Stricter than GetChannel: outside live mode the outputs stay as the caller set them, so a
    // remembered channel cannot be taken for a running one.
    if (m_mode != cellwnd::kModeLive)
        return 0;
    return ChannelOf(vehicleId, channel, mainStreamFlag);
}

bool CPVFrameWnd::HasVehicle() const
{
    return m_realPlay->GetVehicleId() != 0;
}

bool CPVFrameWnd::IsPollingGroup(const std::wstring& name) const
{
    return m_mode == cellwnd::kModePolling && m_polling->GetGroupName() == name;
}

bool CPVFrameWnd::IsPictureOf(int vehicleId) const
{
    return m_mode == cellwnd::kModePictures && m_picturePlay && m_picturePlay->IsRunning() &&
           m_picturePlay->GetVehicleId() == vehicleId;
}

std::wstring CPVFrameWnd::GetStateText() const
{
    return m_title->GetTitleText();
}

void CPVFrameWnd::RefreshChannel()
{
    if (m_mode == cellwnd::kModeLive) {
        const int vehicleId = m_realPlay->GetVehicleId();
        // The vehicle may have been removed while its video was running. In that case the player
        // is closed and the cell cleared here directly, without CloseVideo and its
        // OnCellChannelChanged.
        if (COMMONMGRVEHI_FindDevByVehicleID(vehicleId))
            m_realPlay->SetTitle(vehicleId, m_realPlay->GetChannelIndex(), std::wstring());
        else {
            m_realPlay->Close();
            ClearContent();
        }
    }
    RefreshTitle();
}

void CPVFrameWnd::ForgetChannel()
{
    m_realPlay->ForgetChannel();
}

// There is no test of the mode: what counts is the channel the live player holds, whether it is
// running or just remembered.
void CPVFrameWnd::ForgetIfShowing(int vehicleId, int channel, int mainStreamFlag)
{
    if (m_realPlay->GetVehicleId() == vehicleId && m_realPlay->GetChannelIndex() == channel &&
        m_realPlay->GetMainStreamFlag() == mainStreamFlag)
        ForgetChannel();
}

void CPVFrameWnd::SaveLastChannel()
{
    m_realPlay->SaveLastChannel();
}

void CPVFrameWnd::LoadLastChannel()
{
    m_realPlay->LoadLastChannel();
    if (m_mode == cellwnd::kModeEmpty)
        ClearContent(); // the title names the remembered channel
}

void CPVFrameWnd::SetChannel(int vehicleId, int channel, int mainStreamFlag)
{
    m_realPlay->SetChannel(vehicleId, channel, mainStreamFlag);
    // The title of an empty cell names the remembered channel, so it has to be written again. A
    // busy cell keeps its present title and picture.
    if (m_mode == cellwnd::kModeEmpty)
        ClearContent();
}

// ----------------------------------------------------------------- titles

void CPVFrameWnd::SetTitleText(const std::wstring& text)
{
    m_title->SetTitleText(text);
}

void CPVFrameWnd::SetInfoText(const std::wstring& text)
{
    // RouteInfoText divides the text between the title strip and the view according to the mode.
    // The view's own text is replaced only if the route says so; otherwise it stays.
    const auto route = cells::RouteInfoText(m_mode, text, cellenv::Text(kTextPollingPrefix));
    m_title->SetInfoText(route.info);
    if (route.setView)
        VideoWindow()->SetViewText(route.view);
}

void CPVFrameWnd::RefreshTitle()
{
    m_title->Refresh(false);
}

cellwnd::InfoFacts CPVFrameWnd::GetInfoFacts() const
{
    cellwnd::InfoFacts facts;
    facts.alarmCell = m_alarmCell;
    facts.closeSeconds = m_closeSeconds;
    facts.secondsOpen = (platform::GetTickCount() - m_realPlay->GetOpenTick()) / 1000u;
    int vehicleId = 0;
    int channel = 0;
    // Outside live mode this leaves both ids at 0 and recordingSeconds unset, so no recording time
    // is added to the text of a polling or picture cell.
    if (GetLiveChannel(&vehicleId, &channel, nullptr))
        facts.recordingSeconds = m_host->RecordingSeconds(vehicleId, channel);
    if (m_mode == cellwnd::kModeLive)
        m_realPlay->GetFlowRate(&facts.flowRate, &facts.watermarkError);
    // Edition 3 shows the vehicle's network and signal.
    const long vehicle = cellenv::Edition(3) ? COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) : 0;
    // A vehicle may have no running record yet. networkText then stays empty and CompleteInfoText
    // adds nothing for it.
    if (const _GPSVehicleState* running = vehicle ? COMMONVEHICLE_GetVehiRunning(vehicle) : nullptr) {
        facts.networkText = GetNetWorkStatus(cellwnd::NetworkTypeOf(running->Gps.uiDirection));
        COMMON_AddStringStatus(facts.networkText,
                               cellenv::Text(cellwnd::SignalTextId(cellwnd::SignalStateOf(running->Gps.uiStatus1))),
                               L"/");
    }
    return facts;
}

// ----------------------------------------------------------------- state

void CPVFrameWnd::SetSelected(bool selected)
{
    m_view->SetSelected(selected);
    m_title->Refresh(false);
}

bool CPVFrameWnd::IsSelected() const
{
    return m_view->IsSelected();
}

void CPVFrameWnd::SetAlarmCell(bool alarm)
{
    m_alarmCell = alarm;
    m_title->Refresh(false);
    m_view->Refresh(false);
}

// Takes effect through CheckTimeouts, and just for an alarm cell: with closeAfter the cell closes
// after the seconds, without it the alarm state ends and the video runs on. The time counts from
// the opening of the channel, not from this call.
void CPVFrameWnd::SetCloseTimer(bool closeAfter, int seconds)
{
    m_closeAfter = closeAfter;
    m_closeSeconds = seconds;
}

void CPVFrameWnd::GetCloseTimer(bool* closeAfter, int* seconds) const
{
    if (closeAfter)
        *closeAfter = m_closeAfter;
    if (seconds)
        *seconds = m_closeSeconds;
}

void CPVFrameWnd::SetPlayMode(bool fluency)
{
    // Nothing is stored in the cell: without a current player the call has no effect, and the
    // value is not kept for a later opening.
    if (m_current)
        m_current->SetPlayMode(fluency);
}

void CPVFrameWnd::ApplyDelay()
{
    if (m_current)
        m_current->ApplyDelay();
}

void CPVFrameWnd::ChangeOrientation(int rotate, int flip, int ratio)
{
    int vehicleId = 0;
    int channel = 0;
    // ChannelOf also answers for an empty cell, so the orientation of its remembered channel can
    // be changed while no player runs. Picture cells leave the id at 0 and stop at the next test.
    ChannelOf(&vehicleId, &channel, nullptr);
    if (vehicleId == 0)
        return;
    const std::optional<int> mode =
        orientation::ApplyChange(*CMirrorConfig::GetInstance(), vehicleId, channel, {rotate, flip, ratio});
    if (!mode)
        return;
    if (m_current)
        m_current->SetMirror(*mode);
    // The decoder draws the next picture turned; the cell repaints at once.
    Refresh();
}

// ----------------------------------------------------------------- failures and time

void CPVFrameWnd::OnStreamError(int code)
{
    // A code without a text is not treated as a failure: the cell stays open and no event is
    // written.
    const int textId = cells::StreamErrorTextId(code);
    if (!textId)
        return;
    const std::wstring text = cellenv::Text(textId);
    int vehicleId = 0;
    int channel = 0;
    // Read before CloseVideo. Afterwards the mode is empty and ChannelOf would name the channel of
    // the live player, which for a polling cell is not the one that failed.
    ChannelOf(&vehicleId, &channel, nullptr);
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId)) {
        const std::wstring entry = COMMONVEHICLE_GetDevStr(vehicle, kCellVehicleName) + L"(" +
                                   COMMONVEHICLE_GetDevStr(vehicle, kCellChannelName, channel) + L"):" + text;
        m_host->AddEvent(cellwnd::kStreamErrorEventKind, 1, entry);
        m_host->ShowPopupTip(entry, cellenv::Text(kTextStreamErrorTitle));
    }
    CloseVideo();
    // For the other codes the channel stays remembered after the close, so that Reopen can try it
    // again.
    if (cells::StreamErrorForgetsChannel(code))
        ForgetChannel();
}

void CPVFrameWnd::CheckTimeouts(bool noIdleClose)
{
    cellwnd::CloseFacts facts;
    facts.mode = m_mode;
    facts.hasRealPlay = m_realPlay != nullptr;
    facts.alarmCell = m_alarmCell;
    facts.closeAfter = m_closeAfter;
    facts.closeSeconds = m_closeSeconds;
    facts.idleLimitSeconds = cellenv::Setting(INI_ID_VIDEO_COLSE);
    facts.noIdleClose = noIdleClose;
    // The 32-bit unsigned difference stays right when the tick count wraps between the two
    // readings: opened at 4294967000 and read at 704, it gives 1000 ms.
    facts.elapsedMs = platform::GetTickCount() - m_realPlay->GetOpenTick();
    switch (cellwnd::DecideAutoClose(facts)) {
    case cellwnd::CloseAction::Close:
        CloseVideo();
        m_alarmCell = false;
        break;
    case cellwnd::CloseAction::EndAlarmTime:
        // Written straight to the title, not through SetInfoText, so the view's text is left as it
        // is.
        m_title->SetInfoText(cellwnd::CutAfterAlarmTime(m_title->GetInfoText()));
        // Without the alarm flag the following checks go by the idle limit, still counted from the
        // opening. With 30 alarm seconds and an idle limit of 300, the alarm state ends at 30 s
        // and the cell closes at 300 s; an idle limit of 20 closes it at the next check.
        SetAlarmCell(false);
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------- picture

void CPVFrameWnd::ZoomByWheel(int x, int y, int delta)
{
    if (m_mode == cellwnd::kModeEmpty || m_host->IsMoveCellsEnabled())
        return;
    const std::vector<int>& zoom = cells::ZoomList();
    m_zoomIndex = cells::StepZoomIndex(m_zoomIndex, delta, static_cast<int>(zoom.size()));
    // No percentage means that the wheel has nothing to set in this mode at this step; the index
    // has moved on all the same.
    const auto percent = cells::WheelZoomPercent(m_mode, zoom, m_zoomIndex);
    if (percent && m_current)
        m_current->SetZoom(x, y, *percent);
}

void CPVFrameWnd::OpenSound()
{
    if (!m_current || m_current->GetSoundOn())
        return;
    // The page is silenced before this cell starts, so that two cells are not heard together. A
    // cell that has no player, or whose sound is on already, returned above without muting the
    // others.
    m_host->MuteAllPreviewCells();
    int vehicleId = 0;
    int channel = 0;
    int flag = 0;
    if (m_mode == cellwnd::kModeLive && ChannelOf(&vehicleId, &channel, &flag)) {
        // Where the fifth channel carries the voice, the voice page listens instead.
        if (IsVoiceChannel(channel)) {
            m_host->MonitorFromCell(vehicleId, 3, 0);
            return;
        }
        // The receiver takes the stream number the other way round from the cell's flag: main
        // stream flag 1 asks for 0, and flag 0 asks for 1.
        CVideoDataRecv::GetInstance()->OpenSound(vehicleId, channel, 1 - flag);
    }
    m_current->PlaySound();
}

void CPVFrameWnd::StopSound()
{
    int vehicleId = 0;
    int channel = 0;
    int flag = 0;
    // On the voice channel the sound belongs to a voice call, so the call is ended instead. When
    // none was running, EndVoipCall returns false and the player's own sound is stopped below.
    if (m_mode == cellwnd::kModeLive && ChannelOf(&vehicleId, &channel, &flag) && IsVoiceChannel(channel) &&
        m_host->EndVoipCall())
        return;
    if (m_current)
        m_current->StopSound();
}

bool CPVFrameWnd::IsVoiceChannel(int channel)
{
    // Channel indexes start at 0, so 4 is the fifth channel.
    return channel == 4 && cellenv::Setting(INI_ID_IS_CHANNEL5_MONITOR) != 0;
}

void CPVFrameWnd::Capture()
{
    if (!m_current)
        return;
    const std::wstring path = CStaticObject<CMgrConfig>::GetInstance()->GetTempFileNameW(L"cap");
    if (path.empty())
        return;
    int vehicleId = 0;
    int channel = 0;
    // The channel is asked of the player itself, which also covers polling, where the shown
    // channel changes. The host is called only if both the picture and its channel were obtained.
    if (m_current->CaptureBMP(platform::WideToUtf8(path).c_str()) && m_current->GetChannel(&vehicleId, &channel))
        m_host->SaveCellCapture(vehicleId, channel, path);
    // Removed after success and failure alike. The host must therefore have copied the file by the
    // time SaveCellCapture returns.
    std::remove(platform::WideToUtf8(path).c_str());
}

void CPVFrameWnd::RemoteSnapshot()
{
    int vehicleId = 0;
    int channel = 0;
    if (GetLiveChannel(&vehicleId, &channel, nullptr))
        m_host->RemoteSnapshot(vehicleId, channel);
}

// ----------------------------------------------------------------- input

void CPVFrameWnd::OnDIVLBtnDown()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s : %d", "CPVFrameWnd::OnDIVLBtnDown", m_index);
    // A hosted cell marks itself and notes its index in m_selectedCell; in a page the host moves
    // the selection, so that the cell selected before can lose it.
    if (m_hosted) {
        m_view->SetSelected(true);
        m_selectedCell = m_index;
    } else {
        m_host->SetFocusCell(m_index);
    }
    SetFocus();
}

void CPVFrameWnd::OnCellDoubleClick()
{
    if (!m_hosted)
        m_host->ToggleMaximise();
}

void CPVFrameWnd::SetDragRunner(DragRunner runner)
{
    CellDragRunner() = std::move(runner);
}

void CPVFrameWnd::StartCellDrag()
{
    // The drop carries the cell's index and its page's host kind, not the channel, so what moves
    // is whatever the cell holds at the time of the drop.
    const std::string bytes = cells::EncodeCellDrop({m_index, m_host->GetPaneMode()});
    wxCustomDataObject data(CPVViewWnd::FormatOf("V_VIDEO_DRAG"));
    data.SetData(bytes.size(), bytes.data());
    if (CellDragRunner()) {
        CellDragRunner()(data);
        return;
    }
    wxDropSource source(data, this);
    // DoDragDrop returns only when the drag has ended, so the local data object and source live
    // long enough.
    source.DoDragDrop(wxDrag_CopyOnly);
}

// ----------------------------------------------------------------- menu

std::vector<PopupMenuItem> CPVFrameWnd::BuildContextMenu()
{
    CMenuManager menu;
    // The insertion point shared by the lambdas and the menu builders below. The entries appear in
    // the order of the calls, so moving a block of code moves its part of the menu.
    int at = 0;
    const menu_fragments::Context context = menu_fragments::Current();
    const auto entry = [&](int command, int textId, bool checked = false) {
        menu.InsertAt(at, {command, cellenv::Text(textId), checked, textId});
    };
    const auto submenu = [&](int textId, const CMenuManager& sub) {
        PopupMenuItem item(0, cellenv::Text(textId), false, textId);
        // The entries are copied, so the menu manager they were built in may go out of scope
        // before the menu is shown.
        item.submenu = sub.GetItems();
        item.popup = true;
        menu.InsertAt(at, std::move(item));
    };
    const int paneMode = m_host->GetPaneMode();
    if (VideoWindow()->IsPlayButtonShown()) {
        entry(kCmdOpenAllChannels, kTextOpenAllChannels);
        menu.InsertSeparatorAt(at);
    }
    const cells::RealPlayMenuFacts live = RealPlayFacts(context);
    const cells::PollingMenuFacts polling{m_polling->IsRunning(), m_polling->IsPaused(), m_polling->HasGroup()};
    const cells::BorrowedEntries borrowed = BorrowedFor(m_realPlay->GetVehicleId(), m_realPlay->GetChannelIndex());
    // A hosted cell offers its live entries and, at the end, the common ones. Focus, polling,
    // pictures, play, aspect and moving belong to cells laid out by a page.
    if (m_hosted) {
        if (m_mode == cellwnd::kModeLive)
            cells::BuildRealPlayMenu(menu, at, live, borrowed, context);
    } else {
        // Building the menu also selects the cell, so that the commands and the selection concern
        // the same cell.
        m_host->SetFocusCell(m_index);
        if (m_mode == cellwnd::kModeEmpty && polling.hasGroup) {
            entry(cells::kCmdPolling, cells::kTextStartPolling);
            menu.InsertSeparatorAt(at);
        } else if (m_mode == cellwnd::kModePolling) {
            cells::BuildPollingStateMenu(menu, at, polling, context);
        } else if (m_mode == cellwnd::kModeLive) {
            cells::BuildRealPlayMenu(menu, at, live, borrowed, context);
        } else if (m_mode == cellwnd::kModePictures && m_picturePlay) {
            std::vector<PopupMenuItem> pictures;
            m_picturePlay->AddMenuItems(pictures, 0);
            for (PopupMenuItem& item : pictures)
                menu.InsertAt(at, std::move(item));
            menu.InsertSeparatorAt(at);
        }
        if (m_mode != cellwnd::kModePictures && paneMode != 2) {
            CMenuManager play;
            menu_fragments::AddPlayPriorityItems(play, cellenv::Setting(INI_ID_VIEWMODE), context);
            int playAt = static_cast<int>(play.GetItems().size());
            int vehicleId = 0;
            int channel = 0;
            ChannelOf(&vehicleId, &channel, nullptr);
            CMirrorConfig* mirror = CMirrorConfig::GetInstance();
            // The three settings are joined into one value, which requires that rotation, flip and
            // ratio use different bits. For an empty cell they are those of the remembered
            // channel.
            const int pictureBits = mirror->ReadRotate(vehicleId, channel) | mirror->ReadFlip(vehicleId, channel) |
                                    mirror->ReadRatio(vehicleId, channel);
            menu_fragments::AddPictureSubmenu(play, playAt, pictureBits, context);
            submenu(kTextPlaySubmenu, play);
            menu.InsertSeparatorAt(at);
        }
        CMenuManager aspect;
        menu_fragments::AddAspectItems(&aspect, GetEffectiveAspect(), context);
        submenu(kTextAspectSubmenu, aspect);
        if (m_host->IsMoveCellsEnabled()) {
            menu.InsertSeparatorAt(at);
            entry(kCmdMoveDown, kTextMoveDown);
            entry(kCmdMoveUp, kTextMoveUp);
        }
    }
    menu.InsertSeparatorAt(at);
    menu_fragments::AddWindowTitleItem(menu, at, context);
    if (m_alarmCell)
        entry(kCmdDeviceControl, kTextDeviceControl);
    return menu.GetItems();
}

cells::RealPlayMenuFacts CPVFrameWnd::RealPlayFacts(const menu_fragments::Context& context) const
{
    cells::RealPlayMenuFacts facts;
    facts.isOpen = m_realPlay->IsOpen() != 0;
    facts.paneMode = m_host->GetPaneMode();
    facts.channel = m_realPlay->GetChannelIndex();
    facts.mainStreamFlag = m_realPlay->GetMainStreamFlag();
    facts.edition3 = context.Edition(3);
    facts.soundPrivilege = CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(622) != 0;
    facts.soundOn = m_realPlay->GetSoundOn() != 0;
    facts.followSound = m_host->IsFollowSound();
    facts.captureCaption = cellenv::Text(kTextCapture);
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_realPlay->GetVehicleId())) {
        facts.vehicleExists = true;
        facts.hasPositioningDevice = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE0) != 0;
        facts.canTalkback = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE8) != 0;
        facts.canMonitor = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE6) != 0;
        const int count = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
        // The list ends at the last channel or at the last command id of the range, whichever
        // comes first, so that no name gets an id which ExecuteCommand would not read as a
        // channel.
        for (int i = 0; i < count && i <= static_cast<int>(kCmdLastChannel) - static_cast<int>(menu_fragments::kCmdFirstChannel); ++i)
            facts.channelNames.push_back(COMMONVEHICLE_GetDevStr(vehicle, kCellChannelName, i));
    }
    return facts;
}

cells::BorrowedEntries CPVFrameWnd::BorrowedFor(int vehicleId, int channel) const
{
    cells::BorrowedEntries borrowed;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // For an unknown vehicle the three functions stay empty. Calling an empty std::function
    // throws, so the menu builder has to test them first.
    if (!vehicle)
        return borrowed;
    tree_menus::Context context = tree_menus::CurrentSettings();
    context.vehicle = tree_menus::ReadVehicle(vehicle);
    // The recorder answers for the channels it records, whatever the tree knows.
    CVideoRecord* records = CVideoRecord::GetInstance();
    for (int i = 0; i < context.vehicle.channelCount; ++i)
        if (records->IsRecording(vehicleId, i))
            context.vehicle.recordedChannels.insert(i);
    const tree_menus::DeviceFacts device =
        tree_menus::ReadDevice(COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0));
    // Context and device are captured by value because the functions are called after this method
    // has returned, when its locals are gone.
    borrowed.talkback = [context, device](CMenuManager& menu, int& cursor) {
        tree_menus::AddTalkbackItem(menu, cursor, context, device);
    };
    borrowed.monitor = [context, device, channel](CMenuManager& menu, int& cursor) {
        tree_menus::AddMonitorItem(menu, cursor, context, channel, device);
    };
    borrowed.record = [context, channel](CMenuManager& menu, int& cursor) {
        tree_menus::AddRecordItem(menu, cursor, context, channel);
    };
    return borrowed;
}

void CPVFrameWnd::ShowContextMenu()
{
    CMenuManager menu;
    int at = 0;
    for (auto& item : BuildContextMenu())
        menu.InsertAt(at, std::move(item));
    // Zero means that the menu was closed without a choice.
    if (const int command = menu.TrackAtCursor(this))
        ExecuteCommand(command);
}

void CPVFrameWnd::OpenChannelCommand(int channel)
{
    const int vehicleId = m_realPlay->GetVehicleId();
    int flag = m_realPlay->GetMainStreamFlag();
    // With channel 2 shown on flag 0, choosing 2 again reopens it on flag 1, while choosing 3
    // opens it on flag 0.
    if (channel == m_realPlay->GetChannelIndex())
        flag = flag ? 0 : 1; // the same channel again switches the stream
    // The player has to be closed before it opens another channel. If that opening fails, the cell
    // stays empty, and the host has already been told by CloseVideo.
    CloseVideo();
    if (m_realPlay->OpenChannel(vehicleId, channel, flag))
        AfterLiveOpen(true);
}

void CPVFrameWnd::ExecuteCommand(int id)
{
    int vehicleId = 0;
    int channel = 0;
    int flag = 0;
    // When live is false the three values stay 0. Commands that also serve a polling or empty cell
    // therefore call ChannelOf themselves.
    const bool live = GetLiveChannel(&vehicleId, &channel, &flag) != 0;
    if (const std::optional<orientation::Change> change = orientation::ChangeOfCommand(id)) {
        ChangeOrientation(change->rotate, change->flip, change->ratio);
        return;
    }
    if (id >= menu_fragments::kCmdFirstChannel && id <= kCmdLastChannel) {
        // An id of the channel range ends here even if nothing is live, and does not reach the
        // switch.
        if (live)
            OpenChannelCommand(id - menu_fragments::kCmdFirstChannel);
        return;
    }
    switch (id) {
    case kCmdCloseVideo:
    case CPicturePlay::kCmdStopPictures:
        CloseVideo();
        break;
    case CPicturePlay::kCmdOpenFolder:
        if (m_picturePlay)
            m_picturePlay->OpenFolder();
        break;
    case kCmdSoundOn:
        // Asked before anything changes: if the user keeps the call, the sound and the follow
        // switch stay as they are.
        if (!m_host->ConfirmEndVoipCall())
            break;
        OpenSound();
        m_host->UpdateSoundState();
        m_host->ToggleFollowSound();
        break;
    case kCmdSoundOff:
        StopSound();
        m_host->UpdateSoundState();
        m_host->ToggleFollowSound();
        break;
    case kCmdCapture:
        Capture();
        break;
    case kCmdRemoteSnapshot:
        RemoteSnapshot();
        break;
    case 32821: // talkback
        if (live)
            m_host->StartVoipCall(vehicleId, 2, 98);
        break;
    case 32851:
    case 32868:
        if (live)
            m_host->HangUpVoipCall(vehicleId);
        break;
    case 32869:
        if (live)
            m_host->StartVoipCall(vehicleId, 3, channel);
        break;
    case kCmdPolling:
        // One command for both directions: it starts the loaded group in an empty cell and closes
        // a polling one. In the other modes it does nothing.
        if (m_mode == cellwnd::kModeEmpty && m_polling->HasGroup())
            StartPolling(m_polling->GetGroupName());
        else if (m_mode == cellwnd::kModePolling)
            CloseVideo();
        break;
    case kCmdPausePolling:
        if (m_mode == cellwnd::kModePolling)
            m_polling->SetPaused(!m_polling->IsPaused());
        break;
    case 32880:
        if (live)
            m_host->StartRecord(vehicleId, channel, flag);
        break;
    case 32882:
        if (live)
            m_host->StopRecord(vehicleId, channel, flag);
        break;
    case kCmdOpenAllChannels:
        // This entry is offered while the play button is shown, when no live channel need be
        // running, so the vehicle is taken from the remembered channel.
        ChannelOf(&vehicleId, &channel, &flag);
        m_host->OpenDeviceVideo(vehicleId);
        break;
    case kCmdCloseAllChannels:
        m_host->CloseVehicleCells(vehicleId);
        break;
    case menu_fragments::kCmdAspectFill:
    case menu_fragments::kCmdAspect4x3:
    case menu_fragments::kCmdAspect16x9:
        // Stored as 0 for fill, 1 for 4:3 and 2 for 16:9. The setting is written before the cells
        // are told, because GetEffectiveAspect reads it again.
        cellenv::WriteSetting(INI_ID_VIEWSIZE, id == menu_fragments::kCmdAspectFill ? 0
                                               : id == menu_fragments::kCmdAspect4x3 ? 1
                                                                                     : 2);
        m_host->ApplyAspectToAllCells();
        break;
    case menu_fragments::kCmdRealTimeFirst:
    case menu_fragments::kCmdSmoothFirst:
        if (m_mode == cellwnd::kModeLive || m_mode == cellwnd::kModeEmpty) {
            cellenv::WriteSetting(INI_ID_VIEWMODE, id == menu_fragments::kCmdRealTimeFirst ? 0 : 1);
            m_host->ApplyPlayPriorityToAllCells();
        }
        break;
    case menu_fragments::kCmdWindowTitle:
        // The new value must be in place before the layout runs, since Relayout asks TitlesShown
        // whether to leave room for the strip.
        cellenv::WriteSetting(INI_ID_IS_SHOW_VIWE_TITLE, cellenv::TitlesShown() ? 0 : 1);
        m_host->RelayoutAllCells();
        break;
    case kCmdMoveUp:
    case kCmdMoveDown:
        m_host->MoveCell(m_index, id == kCmdMoveUp);
        break;
    case kCmdDeviceControl:
        if (live)
            m_host->ShowDeviceControl(vehicleId);
        break;
    case menu_fragments::kCmdDeviceFlip:
    case menu_fragments::kCmdDeviceMirror:
        ChannelOf(&vehicleId, &channel, &flag);
        m_host->SendDeviceFlip(vehicleId, channel, id == menu_fragments::kCmdDeviceFlip ? 17 : 16);
        break;
    default:
        break;
    }
}
