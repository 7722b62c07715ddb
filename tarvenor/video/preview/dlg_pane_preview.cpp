// The preview pane: view pages as tabs.
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/user_privileges.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/preview/capture_hot_key.h"
#include "tarvenor/video/preview/dlg_video_cover_tip.h"
#include "tarvenor/video/preview/open_device_video.h"
#include "tarvenor/video/preview/preview_pages.h"
#include "tarvenor/video/preview/preview_tab_rules.h"

#include <vector>

#include <wx/aui/auibook.h>
#include <wx/dc.h>

#include <utility>

namespace pane_preview_impl {

// COLORREF (0x00BBGGRR) as a colour.
wxColour ColourOf(uint32_t colorref)
{
    // Red is the low byte: 0x000000FF gives (255, 0, 0).
    return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// The tabs' look: the toolkit's tabs with each page's colour as a strip
// along the tab's foot.
class CPreviewTabArt : public wxAuiGenericTabArt {
public:
    using ColourOfPage = std::function<uint32_t(wxWindow* page)>;
    explicit CPreviewTabArt(ColourOfPage colourOf) : m_colourOf(std::move(colourOf)) {}

    // The notebook works with clones of its art provider; the copy takes the colour callback
    // along, so cloned art still draws the strips.
    wxAuiTabArt* Clone() override { return new CPreviewTabArt(*this); }

    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override
    {
        // The base class goes first: it fills outTabRect, which the strip is placed by, and its
        // background would otherwise cover the strip.
        wxAuiGenericTabArt::DrawTab(dc, wnd, page, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
        if (!m_colourOf || !outTabRect)
            return;
        const wxRect tab = *outTabRect;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ColourOf(m_colourOf(page.window))));
        // The strip is 4 pixels high and 2 in from each side: a tab at x 10, 60 wide and 24 high
        // from y 0, gets x 12, width 56 and rows 19 to 22. The max keeps the width of a very
        // narrow tab from going negative.
        dc.DrawRectangle(tab.x + 2, tab.GetBottom() - 4, std::max(0, tab.width - 4), 4);
    }

private:
    ColourOfPage m_colourOf;
};

// Edition 16 in layout type 3: the page's four column cells keep only the
// vehicle being opened (the hook closes the others).
void StopOtherVehicles(CDlgPaneView* page, int vehicleId)
{
    if (CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType() != CVersionForUndefine::kPictureFrameLayout)
        return;
    // The vehicle each live cell shows (others -1; GetLiveChannel leaves them).
    std::vector<int> shown(static_cast<size_t>(page->GetCellCountInPool()), -1);
    for (size_t i = 0; i < shown.size(); ++i)
        if (CPVFrameWnd* cell = page->GetCell(static_cast<int>(i)))
            cell->GetLiveChannel(&shown[i], nullptr, nullptr);
    // The hook decides which cells to close; the number it hands back is used as a pool index, the
    // same index that orders the shown list.
    CVersionForUndefine::GetInstance()->StopOtherCells(page->GetPageStart(), shown, vehicleId,
                                                       [page](int cell) { page->GetCell(cell)->CloseVideo(); });
}

// The pane as the open rules see it.
class COpenHost : public preview_open::IOpenDeviceVideoHost {
public:
    // askCover may be empty; AskCover then puts the question itself in a modal dialog.
    COpenHost(CDlgPanePreview& pane, std::function<bool()> askCover) : m_pane(pane), m_askCover(std::move(askCover)) {}

    int FindOpenChannel(int vehicleId, int channel, int mainStreamFlag) override
    {
        // The pane's separate result and cell number become one value here, with 0 meaning that no
        // cell shows the channel.
        int number = 0;
        return m_pane.FindOpenChannel(vehicleId, channel, mainStreamFlag, &number) ? number : 0;
    }
    bool OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex) override
    {
        return m_pane.OpenInFreeCell(vehicleId, channel, mainStreamFlag, batchIndex) != 0;
    }
    void OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag) override
    {
        m_pane.OpenInFocusCell(vehicleId, channel, mainStreamFlag);
    }
    void ShowChannelShown(int cellNumber) override
    {
        ShowMsgTip(wxString::Format(wxString(cellenv::Text(16047)), cellNumber).ToStdWstring(), L"", kMsgTipNotice);
    }
    void WarnPrivilege() override { CheckPrivilegeOrWarn(621); }
    bool CheckVideoDeviceOnline(int vehicleId) override
    {
        return ::CheckVideoDeviceOnline(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), true) != 0;
    }
    bool AskCover() override
    {
        // A callback from the pane's host answers in place of the dialog, so no modal window opens
        // then.
        if (m_askCover)
            return m_askCover();
        CDlgVideoCoverTip tip(&m_pane);
        return RunModal(tip) == IDOK;
    }

private:
    CDlgPanePreview& m_pane;
    std::function<bool()> m_askCover;
};

// Collects what the open rules need to know about a vehicle, so that the rules themselves do not
// have to read the model.
preview_open::VehicleFacts FactsOf(int vehicleId)
{
    preview_open::VehicleFacts facts;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // An unknown vehicle returns the default facts; found is set only past this check.
    if (!vehicle)
        return facts;
    facts.found = true;
    // One nonzero value among these three properties is enough to block the vehicle.
    facts.blocked = COMMONVEHICLE_GetDevInt(vehicle, 38) != 0 || COMMONVEHICLE_GetDevInt(vehicle, 54) != 0 ||
                    COMMONVEHICLE_GetDevInt(vehicle, 56) != 0;
    // Only the presence of the device record counts; the handle itself is not kept.
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, 9);
    facts.hasVideoDevice = device != 0;
    facts.channelCount = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    return facts;
}

} // namespace pane_preview_impl


// Builds the notebook, its pages and the message handling. The arrays of pages, tab colours and
// tips share one zero-based index, while page numbers and tab texts start at 1, so page 3 sits at
// index 2. Later calls go either to the selected page alone or to the first m_pageCount entries of
// m_pages, which must therefore not be null.
CDlgPanePreview::CDlgPanePreview(wxWindow* parent, Host host)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, parent ? parent->GetClientSize() : wxDefaultSize,
                               wxBORDER_NONE | wxCLIP_CHILDREN),
      m_host(std::move(host)),
      m_pageCount(preview_pages::PageCountOf(cellenv::Setting(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX)))
{
    // Held until Thaw, so the tabs do not flicker while they are added one by one.
    Freeze();
    m_tab = new wxAuiNotebook(this, kTabControlId, wxPoint(0, 0), GetClientSize(),
                              wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxBORDER_STATIC);
    // The notebook takes ownership of the art provider. DrawTab knows a page only by its window,
    // so the colour is found by comparing pointers; a window that is not in the array gets white.
    m_tab->SetArtProvider(new pane_preview_impl::CPreviewTabArt([this](wxWindow* page) {
        for (int i = 0; i < m_pageCount; ++i)
            if (m_pages[static_cast<size_t>(i)] == page)
                return m_tabColours[static_cast<size_t>(i)];
        return uint32_t(0x00FFFFFF);
    }));
    for (int i = 0; i < m_pageCount; ++i) {
        // MakePage enters the page in m_pages before AddPage shows its tab, so the colour lookup
        // above already finds it.
        CDlgPaneView* page = MakePage(i + 1);
        m_tab->AddPage(page, wxString::Format("%d", i + 1), false);
    }
    const int first = preview_pages::InitialTab(cellenv::Setting(INI_ID_CLIENT_LAYOUT_CUR_SEL_TAB), m_pageCount);
    // Without pages there is no valid index to select.
    if (m_pageCount > 0)
        m_tab->SetSelection(static_cast<size_t>(first));
    Thaw();
    // Edition 16: the picture frame over the pages (null elsewhere).
    m_pictureFrame = CVersionForUndefine::GetInstance()->CreatePictureFrame(this);
    // Bound only after the first selection, so building the pane does not run OnTabChanged, which
    // would write the current-tab setting and could queue an open.
    m_tab->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CDlgPanePreview::OnTabChanged, this);
    Bind(wxEVT_SIZE, &CDlgPanePreview::OnSizePane, this);
    OnMessage(0x0111 /* WM_COMMAND */, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        // The command id is the low 16 bits of wParam; the rest is masked off. Other commands are
        // ignored, and so is a capture without a current page.
        if (static_cast<int>(wParam & 0xFFFF) == preview_pages::kCmdCapture)
            if (CDlgPaneView* page = GetCurPaneView())
                page->RunCommand(preview_pages::kCmdCapture);
        return LRESULT(0);
    });
    if (cellenv::Edition(3))
        cellenv::WriteSetting(INI_ID_VIEWMODE, 0);
}

CDlgPanePreview::~CDlgPanePreview()
{
    // From here on OnTabChanged and UpdatePageTab return early, so notifications raised while the
    // pane is torn down no longer change pages, tabs or settings.
    m_destroying = true;
    DetachMessages();
    // The frame came from the same object's CreatePictureFrame and goes back to it for deletion.
    if (m_pictureFrame)
        CVersionForUndefine::GetInstance()->DeleteFrameAndQueue(m_pictureFrame);
}

// Makes one page and wires its callbacks to the pane. pageNumber starts at 1. The page is entered
// in the arrays only: the caller adds it to the notebook and keeps m_pageCount in step.
CDlgPaneView* CDlgPanePreview::MakePage(int pageNumber)
{
    CDlgPaneView::Host host;
    // The sound switch is one flag in the pane, shared by all pages, so turning it on in one page
    // is seen by the others.
    host.isPreviewSoundOn = [this] { return m_previewSound; };
    host.setPreviewSound = [this](bool on) { m_previewSound = on; };
    host.muteAllPreviewCells = [this] { MuteAll(); };
    // Without a hook the answer is yes, so the call may be ended; endVoipCall below answers false
    // without its hook, as nothing was ended.
    host.confirmEndVoipCall = [this] { return !m_host.confirmEndVoipCall || m_host.confirmEndVoipCall(); };
    host.updatePageTab = [this](int number) { UpdatePageTab(number); };
    host.toggleFullScreen = [this] {
        if (m_host.toggleFullScreen)
            m_host.toggleFullScreen();
    };
    // No single channel is named (-1). The stream setting is read when the callback runs, so a
    // change applies to the next open.
    host.openDeviceVideo = [this](int vehicleId) {
        OpenDeviceVideo(vehicleId, -1, cellenv::Setting(INI_ID_DRAGMAINSTREAM));
    };
    host.showPopupTip = [this](const std::wstring& text, const std::wstring& title) {
        if (m_host.showPopupTip)
            m_host.showPopupTip(text, title);
    };
    host.startVoipCall = [this](int vehicleId, int mode, int channel) {
        if (m_host.startVoipCall)
            m_host.startVoipCall(vehicleId, mode, channel);
    };
    host.hangUpVoipCall = [this](int vehicleId) {
        if (m_host.hangUpVoipCall)
            m_host.hangUpVoipCall(vehicleId);
    };
    host.monitorFromCell = [this](int vehicleId, int mode, int channel) {
        if (m_host.monitorFromCell)
            m_host.monitorFromCell(vehicleId, mode, channel);
    };
    host.endVoipCall = [this] { return m_host.endVoipCall && m_host.endVoipCall(); };
    host.anyPagePollsGroup = [this](const std::wstring& name) { return FindGroupCell(name) != 0; };
    host.stopGroupOnAllPages = [this](const std::wstring& name) { StopGroup(name); };
    // The outer hook replaces the loop: when it is set, the pane does not touch its own pages
    // here. The play priority callback below works the same way.
    host.applyAspectToAllCells = [this] {
        if (m_host.applyAspectToAllCells)
            m_host.applyAspectToAllCells();
        else
            for (int i = 0; i < m_pageCount; ++i)
                m_pages[static_cast<size_t>(i)]->ApplyAspect();
    };
    host.applyPlayPriorityToAllCells = [this] {
        if (m_host.applyPlayPriorityToAllCells)
            m_host.applyPlayPriorityToAllCells();
        else
            for (int i = 0; i < m_pageCount; ++i)
                m_pages[static_cast<size_t>(i)]->ApplyPlayPriority();
    };
    host.addEvent = [this](int kind, int flag, const std::wstring& text) {
        if (m_host.addEvent)
            m_host.addEvent(kind, flag, text);
    };
    // The slot is emptied before the call, so a callback runs at most once, and one that starts a
    // new colour request from inside does not have its new callback wiped.
    host.colourAnswered = [this] {
        if (auto answered = std::exchange(m_colourAnswered, nullptr))
            answered();
    };
    // The host is moved away here, so every callback has to be set above this line. The notebook
    // is the parent and owns the page; m_pages only points to it.
    auto* page = new CDlgPaneView(m_tab, std::move(host), 0, pageNumber);
    const size_t index = static_cast<size_t>(pageNumber - 1);
    m_pages[index] = page;
    m_tabColours[index] = page->GetTabColour();
    m_tabTips[index] = wxString::Format("%d", pageNumber);
    return page;
}

// ----------------------------------------------------------------- tabs

CDlgPaneView* CDlgPanePreview::GetPaneView(int index) const
{
    // Takes a zero-based index. A selection of -1 ends up here as null, which is why callers can
    // pass an event's selection on unchecked.
    if (index < 0 || index >= m_pageCount)
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

CDlgPaneView* CDlgPanePreview::GetCurPaneView() const
{
    if (!m_tab)
        return nullptr;
    // No usable selection gives null, and the methods that work on the current page then do
    // nothing or return 0.
    const auto selected = preview_pages::SelectedPage(true, m_tab->GetSelection(), m_pageCount);
    return selected ? GetPaneView(*selected) : nullptr;
}

wxString CDlgPanePreview::GetTabText(int index) const
{
    return index >= 0 && index < m_pageCount ? m_tab->GetPageText(static_cast<size_t>(index)) : wxString();
}

wxString CDlgPanePreview::GetTabToolTip(int index) const
{
    return index >= 0 && index < m_pageCount ? m_tabTips[static_cast<size_t>(index)] : wxString();
}

uint32_t CDlgPanePreview::GetTabColour(int index) const
{
    return index >= 0 && index < m_pageCount ? m_tabColours[static_cast<size_t>(index)] : 0;
}

void CDlgPanePreview::SelectTab(int index)
{
    // A change made here raises the notebook's page-changed event, so OnTabChanged does its muting
    // and saving as it does for a click.
    if (index >= 0 && index < m_pageCount)
        m_tab->SetSelection(static_cast<size_t>(index));
}

void CDlgPanePreview::SetTabColourOf(int index, uint32_t colour)
{
    // The index is not checked here; callers pass one that is in range. The tab art reads the
    // colour only while drawing, so without the refresh the old strip would stay.
    m_tabColours[static_cast<size_t>(index)] = colour;
    m_tab->Refresh(false);
}

void CDlgPanePreview::OnTabChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    const int index = event.GetSelection();
    CDlgPaneView* page = GetPaneView(index);
    if (!page || m_destroying)
        return;
    // All pages go silent before ResumeSound on the new one, so the page just left is not heard
    // behind it. The other order would mute the new page again.
    MuteAll();
    const preview_pages::TabSwitch change = preview_pages::OnTabChange(
        index, cellenv::Setting(INI_ID_CLIENT_LAYOUT_VIEWMODE), page->GetSplitMode(), page->IsPendingOpenAll());
    cellenv::WriteSetting(INI_ID_CLIENT_LAYOUT_CUR_SEL_TAB, change.curSelTab);
    // The split mode is optional: without a value the page keeps the one it has.
    if (change.splitMode)
        page->SetSplitMode(*change.splitMode);
    page->ResumeSound();
    page->ReportFocusPtzStatus();
    if (change.openAll) {
        // Cleared before the command is queued, so coming back to this tab does not open
        // everything again.
        page->SetPendingOpenAll(false);
        // Runs after the notebook has finished its page change. The call is queued on the page
        // itself, so wx drops it if the page is destroyed first.
        page->CallAfter([page] { page->RunCommand(preview_pages::kCmdOpenAll); });
    }
}

void CDlgPanePreview::OnSizePane(wxSizeEvent& event)
{
    event.Skip();
    wxRect area(GetClientSize());
    // The picture frame is placed first, and the notebook gets the area that this call returns.
    if (m_pictureFrame)
        area = CVersionForUndefine::GetInstance()->PlacePictureFrame(m_pictureFrame, area);
    if (m_tab)
        m_tab->SetSize(area);
}

void CDlgPanePreview::UpdatePageTab(int pageNumber)
{
    // Pages report by number, from 1, while the lookup is by index. A number without a page is
    // ignored.
    CDlgPaneView* page = GetPaneView(pageNumber - 1);
    if (!page || m_destroying)
        return;
    const size_t index = static_cast<size_t>(pageNumber - 1);
    const preview_tabs::PageTab tab = preview_tabs::TabOf(pageNumber, page->CountCells());
    m_tab->SetPageText(index, tab.text);
    // Without a new tooltip the earlier one stays, both in the notebook and in m_tabTips.
    if (tab.tooltip) {
        m_tabTips[index] = *tab.tooltip;
        m_tab->SetPageToolTip(index, *tab.tooltip);
    }
    SetTabColourOf(static_cast<int>(index), tab.colour);
}

void CDlgPanePreview::ApplyPageCount()
{
    const preview_pages::PageCountPlan plan =
        preview_pages::PlanPageCount(m_pageCount, cellenv::Setting(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX));
    // Pages go from the back, so the rest keep their index and number: with 4 pages and 2 to
    // destroy, index 3 goes first and then index 2.
    for (int i = 0; i < plan.destroyFromBack; ++i) {
        const size_t last = static_cast<size_t>(m_pageCount - 1);
        m_tab->DeletePage(last);
        m_pages[last] = nullptr;
        --m_pageCount;
    }
    for (int number : plan.create) {
        CDlgPaneView* page = MakePage(number);
        // The number just made becomes the page count, so the plan has to list new pages in
        // ascending order without gaps: from 2 pages, 3 and then 4. MakePage has filled the slot
        // by now, so loops over the pages find no null entry.
        m_pageCount = number;
        page->ApplyPrivileges();
        // A page added beside the map takes the column the others show.
        if (m_pages[0] && m_pages[0] != page && m_pages[0]->IsColumnMode())
            page->SetColumnMode(true);
        m_tab->AddPage(page, wxString::Format("%d", number), false);
    }
}

// ----------------------------------------------------------------- to the current page

int CDlgPanePreview::FindOpenChannel(int vehicleId, int channel, int mainStreamFlag, int* cellNumber) const
{
    // Searches the selected page only; a channel open on another tab counts as not open. Without a
    // page *cellNumber is left as it was, so callers set it beforehand.
    CDlgPaneView* page = GetCurPaneView();
    return page ? page->FindChannel(vehicleId, channel, mainStreamFlag, cellNumber) : 0;
}

int CDlgPanePreview::OpenPictureCell(int vehicleId)
{
    CDlgPaneView* page = GetCurPaneView();
    // 0 stands for no current page, as in the forwarders below.
    return page ? page->OpenPictureCell(vehicleId) : 0;
}

int CDlgPanePreview::FindPictureCell(int vehicleId, int* index) const
{
    const CDlgPaneView* page = GetCurPaneView();
    return page ? page->FindPictureCell(vehicleId, index) : 0;
}

int CDlgPanePreview::SendPtzCommand(int command, int parameter, int speed)
{
    CDlgPaneView* page = GetCurPaneView();
    return page ? page->SendPtzCommand(command, parameter, speed) : 0;
}

int CDlgPanePreview::DigitalPtz(int command)
{
    CDlgPaneView* page = GetCurPaneView();
    return page ? page->DigitalPtz(command) : 0;
}

int CDlgPanePreview::SetVideoColor(const video_color_rules::VideoColor& colour, std::function<void()> answered)
{
    CDlgPaneView* page = GetCurPaneView();
    // Nobody would answer without a page, so the callback runs at once and the caller is not left
    // waiting.
    if (!page) {
        if (answered)
            answered();
        return 0;
    }
    // Stored before the page is asked, so an answer that arrives during the call finds it. A new
    // request replaces a callback that is still waiting.
    m_colourAnswered = std::move(answered);
    return page->SetVideoColor(colour);
}

int CDlgPanePreview::OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex)
{
    CDlgPaneView* page = GetCurPaneView();
    if (!page)
        return 0;
    // Done before the page looks for a cell, so that those closed here can already count as free.
    pane_preview_impl::StopOtherVehicles(page, vehicleId);
    return page->OpenInFreeCell(vehicleId, channel, mainStreamFlag, batchIndex);
}

void CDlgPanePreview::OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag)
{
    if (CDlgPaneView* page = GetCurPaneView()) {
        pane_preview_impl::StopOtherVehicles(page, vehicleId);
        page->OpenInFocusCell(vehicleId, channel, mainStreamFlag);
    }
}

void CDlgPanePreview::OpenLinkageVideo(int vehicleId, int channel, int mainStreamFlag, int switches,
                                       int closeSeconds, const std::wstring& alarmText)
{
    // Unlike the two methods above, this leaves the cells of other vehicles alone.
    if (CDlgPaneView* page = GetCurPaneView())
        page->OpenLinkageVideo(vehicleId, channel, mainStreamFlag, switches, closeSeconds, alarmText);
}

int CDlgPanePreview::OpenGroupInFreeCell(const std::wstring& name)
{
    CDlgPaneView* page = GetCurPaneView();
    if (!page)
        return 0;
    const int cell = page->FindFreeCell();
    // A negative index means that the page has no free cell; the group is then not opened and the
    // caller gets 0.
    if (cell < 0)
        return 0;
    page->OpenGroupInCell(name, cell);
    return 1;
}

// ----------------------------------------------------------------- every page

void CDlgPanePreview::CloseChannelAll(int vehicleId, int channel, int mainStreamFlag)
{
    // Goes through every page and not just the selected one: FindOpenChannel checks only the
    // current page, so the same channel can be open on several tabs.
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->CloseChannel(vehicleId, channel, mainStreamFlag, false);
}

void CDlgPanePreview::CloseFlaggedChannelCells(int vehicleId, int channel, int mainStreamFlag)
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->CloseFlaggedChannel(vehicleId, channel, mainStreamFlag, false);
}

void CDlgPanePreview::ClosePictureCell(int vehicleId)
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->ClosePictureCell(vehicleId);
}

void CDlgPanePreview::RefreshVehicleTitles(int vehicleId, int channel)
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->RefreshVehicleTitles(vehicleId, channel);
}

void CDlgPanePreview::NotifyNewPicture(const _tagGPSFile& picture)
{
    // Edition 16 downloads the picture into its picture frame.
    if (const wnd::TargetId frame = wnd::TargetOf(m_pictureFrame); frame != wnd::kNoTarget) {
        CVersionForUndefine::GetInstance()->PlayRecord(frame);
        CVersionForUndefine::GetInstance()->AddRecord(frame, picture);
    }
    // The pages are told whether or not there is a picture frame.
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->NotifyNewPicture(picture);
}

int CDlgPanePreview::FindGroupCell(const std::wstring& name) const
{
    // The first page with the group settles the answer; its position is not needed, hence the
    // nullptr.
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[static_cast<size_t>(i)]->FindGroupCell(name, nullptr))
            return 1;
    return 0;
}

void CDlgPanePreview::StopGroup(const std::wstring& name)
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->StopGroup(name);
}

void CDlgPanePreview::SetColumnMode(bool on)
{
    // The work area asks on every layout: a page already in the mode keeps its paging.
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[static_cast<size_t>(i)]->IsColumnMode() != on)
            m_pages[static_cast<size_t>(i)]->SetColumnMode(on);
}

void CDlgPanePreview::MuteAll()
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->MuteAll();
}

void CDlgPanePreview::UpdateFullScreenButton()
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->UpdateFullScreenButton();
}

void CDlgPanePreview::RefreshChannels()
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->RefreshChannels();
}

void CDlgPanePreview::ApplyPrivileges()
{
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->ApplyPrivileges();
    // Safe to repeat on each change of privileges: the record is added only when the manager has
    // none with its id. The target is this pane, whose WM_COMMAND handler runs the capture.
    if (CHotKeyMgr* keys = CHotKeyMgr::GetInstance())
        preview_hot_key::SetUpCaptureHotKey(*keys, GetTargetId());
}

void CDlgPanePreview::OpenAllOnShow()
{
    const int current = m_tab->GetSelection();
    const std::vector<bool> marks = preview_pages::OpenAllMarks(m_pageCount, current);
    // The marks are used up in OnTabChanged, so a marked page opens its channels when its tab is
    // shown and not all pages load at once.
    for (int i = 0; i < m_pageCount; ++i)
        m_pages[static_cast<size_t>(i)]->SetPendingOpenAll(marks[static_cast<size_t>(i)]);
    // The selected page gets no tab change, so its command is queued here directly.
    if (CDlgPaneView* page = GetCurPaneView())
        page->CallAfter([page] { page->RunCommand(preview_pages::kCmdOpenAll); });
}

void CDlgPanePreview::OpenDeviceVideo(int vehicleId, int channel, int mainStreamFlag)
{
    // The rules act on the pane through this object, which lives only for the length of the call.
    // Privilege, settings and vehicle facts are read afresh each time.
    pane_preview_impl::COpenHost host(*this, m_host.askCover);
    preview_open::OpenSettings settings;
    settings.previewPrivilege = CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(621) != 0;
    settings.coverTip = cellenv::Setting(INI_ID_PREVIDEOCOVERTIP) != 0;
    settings.cover = cellenv::Setting(INI_ID_PREVIDEOCOVER) != 0;
    preview_open::OpenDeviceVideo(host, vehicleId, channel, mainStreamFlag, pane_preview_impl::FactsOf(vehicleId), settings);
}

void CDlgPanePreview::OpenVehicleWhenListed(const std::string& deviceIdno)
{
    // 120 tries at 500 ms give the vehicle about 60 seconds to appear; the first try comes after
    // 500 ms, not at once.
    constexpr int kTryMs = 500;
    constexpr int kTries = 120;
    // Replacing the timer destroys the one before, so a second call ends a wait still running for
    // another device.
    m_listedTimer = std::make_unique<wxTimer>();
    // Shared, because a value captured by a non-mutable lambda could not be counted up.
    auto tries = std::make_shared<int>(0);
    m_listedTimer->Bind(wxEVT_TIMER, [this, deviceIdno, tries](wxTimerEvent&) {
        long vehicle = COMMONMGRVEHI_FindVehicleFromDev(deviceIdno.c_str());
        if (!vehicle)
            vehicle = COMMONMGRVEHI_FindDvsDeviceByIDNO(deviceIdno.c_str());
        // Being listed is not enough: with a channel count of 0 there is nothing to open yet, so
        // the wait goes on.
        if (vehicle && COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT) > 0) {
            // Stopped before the open, which may show a modal dialog: its event loop would go on
            // delivering ticks, and each would open the vehicle again.
            m_listedTimer->Stop();
            OpenDeviceVideo(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID), -1,
                            cellenv::Setting(INI_ID_DRAGMAINSTREAM));
        } else if (++*tries >= kTries) {
            // Gives up without a message after the last try.
            m_listedTimer->Stop();
        }
    });
    m_listedTimer->Start(kTryMs);
}
