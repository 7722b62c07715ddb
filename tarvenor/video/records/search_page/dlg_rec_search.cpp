// The record search page.
#include "tarvenor/video/records/search_page/dlg_rec_search.h"

#include "controls/dialogs/dlg_loading.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/search_page/rec_page_windows.h"

#include <wx/display.h>

#include <algorithm>

namespace rec_page {

using namespace rec_condition;

int ScaledLeftWidth()
{
    int width = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_UI_LEFT_WIDTH);
    if (width <= 0)
        width = 245;
    const wxSize dpi = wxDisplay(0u).GetPPI();
    return dpi.x > 0 ? width * dpi.x / 96 : width;
}

} // namespace rec_page

using namespace rec_condition;

CDlgRecSearch::Environment CDlgRecSearch::DefaultEnvironment()
{
    Environment env;
    env.leftWidth = &rec_page::ScaledLeftWidth;
    return env;
}

CDlgRecSearch::CDlgRecSearch(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment))
{
    m_blankPlayback = new wxPanel(this, wxID_ANY);
    m_blankPlayback->SetBackgroundColour(*wxBLACK);
    CDlgRecSearchInfo::Environment infoEnv = m_env.info;
    if (!infoEnv.searchDate) {
        infoEnv.searchDate = [this](int& year, int& month, int& day) {
            year = month = day = 0;
            if (m_condition)
                m_condition->GetSearchDate(year, month, day);
        };
    }
    m_info = new CDlgRecSearchInfo(this, infoEnv);
    m_condition = new CDlgRecSearchCondition(this, m_env.condition);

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
    if (m_env.ownWindows) {
        m_ownPlayback = new CDlgRecPlayback(this);
        m_playbackLink = std::make_unique<CRecPlaybackLink>(m_ownPlayback);
        m_downloadLink = std::make_unique<CRecDownloadLink>(GetTargetId());
        m_info->SetDownloadQueue(m_downloadLink.get());
        SetPlaybackWindow(m_playbackLink.get());
    }
    LayoutPanes();
}

CDlgRecSearch::~CDlgRecSearch()
{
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

void CDlgRecSearch::SetSearchDevice(int vehicleId, int channel) { m_condition->SetSearchDevice(vehicleId, channel); }

void CDlgRecSearch::SetPlaybackWindow(IRecPlaybackWindow* playback)
{
    m_playback = playback;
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
    const int left = std::clamp(m_env.leftWidth ? m_env.leftWidth() : 245, 0, client.x);
    m_condition->SetSize(0, 0, left, client.y);
    const int right = client.x - left;
    const int listHeight = static_cast<int>(client.y * 0.3);
    PlaybackArea()->SetSize(left, 0, right, client.y - listHeight);
    m_info->SetSize(left, client.y - listHeight, right, listHeight);
}
