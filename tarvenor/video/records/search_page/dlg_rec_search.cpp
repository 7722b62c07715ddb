// The record search page.
#include "tarvenor/video/records/search_page/dlg_rec_search.h"

#include "controls/dialogs/dlg_loading.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/search_page/rec_demo_run.h"
#include "tarvenor/video/records/search_page/rec_page_windows.h"

#include <wx/display.h>

#include <algorithm>

namespace rec_page {

using namespace rec_condition;

// Creates the condition pane, the result list and the playback area, passes messages between them
// and places them again whenever the page changes size. The panes send to the page, and the
// handlers set up in the constructor hand search events on to the list and play requests to the
// playback window. SetPlaybackWindow can change that window later, so handlers and layout look at
// m_playback on each use and do without it when it is null. A black panel then fills the playback
// area.
int ScaledLeftWidth()
{
    int width = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_UI_LEFT_WIDTH);
    // A width of zero or less falls back to 245, which is scaled below like a configured one.
    if (width <= 0)
        width = 245;
    const wxSize dpi = wxDisplay(0u).GetPPI();
    // Integer scaling from 96 DPI: 245 at 120 DPI gives 245 * 120 / 96 = 306. Without a usable DPI
    // the width stays as it is.
    return dpi.x > 0 ? width * dpi.x / 96 : width;
}

} // namespace rec_page

using namespace rec_condition;

CDlgRecSearch::Environment CDlgRecSearch::DefaultEnvironment()
{
    Environment env;
    env.leftWidth = &rec_page::ScaledLeftWidth;
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    env.edition = rec_page::PageEditionOf(versions->IsVersions(12) != 0, versions->IsVersions(18) != 0);
    return env;
}

CDlgRecSearch::CDlgRecSearch(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment))
{
    m_blankPlayback = new wxPanel(this, wxID_ANY);
    m_blankPlayback->SetBackgroundColour(*wxBLACK);
    CDlgRecSearchInfo::Environment infoEnv = m_env.info;
    // The list is created before the condition pane, so this callback tests m_condition on each
    // call and reports 0, 0, 0 until the pane exists. An environment that brings its own
    // searchDate keeps it.
    if (!infoEnv.searchDate) {
        infoEnv.searchDate = [this](int& year, int& month, int& day) {
            year = month = day = 0;
            if (m_condition)
                m_condition->GetSearchDate(year, month, day);
        };
    }
    m_info = new CDlgRecSearchInfo(this, infoEnv);
    m_condition = new CDlgRecSearchCondition(this, m_env.condition);

    // Moves the payload on together with both parameters, so an attached object such as a found
    // file reaches the list, and returns the list's answer to the sender.
    auto toList = [this](uint32_t message) {
        OnMessage(message, [this, message](WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) {
            return wnd::Send(m_info->GetTargetId(), message, wParam, lParam, std::move(payload));
        });
    };
    toList(UM_REC_SEARCH_FILE);
    toList(UM_REC_DEVICE);
    toList(UM_REC_SEARCH_BEGIN);
    toList(UM_REC_ALARM_CODE);
    OnMessage(UM_REC_PLAY, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        // wParam carries the address of the sender's request, so the sender must keep the request
        // alive until the send returns.
        const auto* request = reinterpret_cast<const _tagPlaybackRecInfo*>(wParam);
        if (request && m_playback)
            m_playback->PlayRecord(*request, static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_REC_STOP_PLAY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (m_playback)
            m_playback->StopPlay();
        return LRESULT(0);
    });
    OnMessage(UM_REC_PLAY_LOCAL, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        const std::unique_ptr<std::wstring> path = payload.Take<std::wstring>();
        if (path && m_playback)
            m_playback->ShowLocalFile(*path);
        return LRESULT(0);
    });
    OnMessage(UM_REC_BUSY, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        m_busy = wParam != 0;
        // The indicator is made at the first busy message; one that clears the state before then
        // creates nothing.
        if (m_busy && !m_loading)
            m_loading = new CDlgLoading(this);
        if (m_loading)
            m_loading->ShowLoading(m_busy, this);
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, &CDlgRecSearch::OnSize, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            m_info->RequestRepaint();
    });
    if (m_env.edition == rec_page::PageEdition::kBand) {
        constexpr int kBandRecordPage = 5;
        m_band = new CDlgQuibResAndBack(this, kBandRecordPage, m_env.topBarCommand);
    }
    if (m_env.edition != rec_page::PageEdition::kPlain) {
        m_condition->SetControlsFromFile(true);
        m_condition->SetEditionLook(m_env.edition);
    }
    if (m_env.ownWindows) {
        m_ownPlayback = new CDlgRecPlayback(this, m_env.playbackView);
        m_playbackLink = std::make_unique<CRecPlaybackLink>(m_ownPlayback);
        m_downloadLink = std::make_unique<CRecDownloadLink>(GetTargetId());
        m_info->SetDownloadQueue(m_downloadLink.get());
        SetPlaybackWindow(m_playbackLink.get());
    }
    LayoutPanes();
}

// The demo was given a reference to the page, so it goes first. The handlers are detached next, so
// that children on their way out no longer reach them. The children are destroyed here because the
// base class would do it only after the members, when the links that the list and the playback
// window use are already gone.
CDlgRecSearch::~CDlgRecSearch()
{
    m_demo.reset();
    // The children go before the links to them.
    DetachMessages();
    DestroyChildren();
}

void CDlgRecSearch::Start()
{
    m_condition->RefreshLocationList();
    m_condition->FillServerAlarmTypes();
    if (m_ownPlayback)
        m_ownPlayback->Start();
}

void CDlgRecSearch::RunDemo(const std::string& deviceIdno)
{
    m_demo = std::make_unique<CRecDemoRun>(*this, deviceIdno, m_env.topBarCommand);
}

void CDlgRecSearch::SetSearchDevice(int vehicleId, int channel) { m_condition->SetSearchDevice(vehicleId, channel); }

void CDlgRecSearch::RestartRefresh() { m_info->RequestRepaint(); }

void CDlgRecSearch::SetPlaybackWindow(IRecPlaybackWindow* playback)
{
    m_playback = playback;
    // The blank panel shows when no window is set, and also when the set one has no wxWindow to
    // offer.
    m_blankPlayback->Show(PlaybackArea() == m_blankPlayback);
    if (m_ownPlayback)
        m_ownPlayback->Show(PlaybackArea() == m_ownPlayback);
    LayoutPanes();
}

wxWindow* CDlgRecSearch::PlaybackArea() const
{
    wxWindow* window = m_playback ? m_playback->GetWindow() : nullptr;
    return window ? window : m_blankPlayback;
}

void CDlgRecSearch::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutPanes();
}

void CDlgRecSearch::LayoutPanes()
{
    const wxSize client = GetClientSize();
    if (client.y < 1)
        return;
    const auto place = [](wxWindow* window, const PlainRect& rect) {
        window->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    };
    const int leftWidth = m_env.leftWidth ? m_env.leftWidth() : 245;
    // An empty device box is enough to place the condition pane. With a band, the result is
    // replaced below, so the playback and list rectangles used at the end then come from the
    // second pass.
    rec_page::PageLayout layout = rec_page::LayoutPage(m_env.edition, client.x, client.y, leftWidth, PlainRect{});
    place(m_condition, layout.condition);
    if (layout.controlsFromFile)
        m_condition->LoadControlPositions();
    if (m_band) {
        // The band's buttons line up with the pane's device box once the
        // pane's controls have their places.
        const wxRect box = m_condition->GetDeviceBoxRect();
        layout = rec_page::LayoutPage(m_env.edition, client.x, client.y, leftWidth,
                                      PlainRect{box.x, box.y, box.x + box.width, box.y + box.height});
        place(m_band, layout.band);
        m_band->LayoutButtons(layout.bandButtonsLeft, layout.bandButtonsWidth);
    }
    place(PlaybackArea(), layout.playback);
    place(m_info, layout.list);
}
