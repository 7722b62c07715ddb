#pragma once
// The record search page of the content area: the condition pane on the
// left, the playback window above and the result list below on the right,
// and a loading indicator while a search runs. It routes the children's
// messages: search events from the conditions to the list, play requests
// from the list to the playback window.
#include "controls/window/message_window.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_info.h"
#include "tarvenor/video/records/search_page/rec_page_layout.h"
#include "tarvenor/video/records/search_page/rec_page_links.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>

class CDlgLoading;
class CDlgQuibResAndBack;
class CDlgRecPlayback;
class CRecDemoRun;
class CRecDownloadLink;
class CRecPlaybackLink;

class CDlgRecSearch : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 182 };

    struct Environment {
        CDlgRecSearchCondition::Environment condition = CDlgRecSearchCondition::DefaultEnvironment();
        CDlgRecSearchInfo::Environment info = CDlgRecSearchInfo::DefaultEnvironment();
        // Width of the condition pane (setting 69 scaled by the screen's DPI).
        std::function<int()> leftWidth;
        // The page makes the program's playback window and download list.
        bool ownWindows = true;
        // The edition's layout of the page (its button band in one of them).
        rec_page::PageEdition edition = rec_page::PageEdition::kPlain;
        // What the band's buttons ask of the top bar. Given by whoever makes
        // the page; without it, nothing.
        std::function<void(int command)> topBarCommand;
        // The host of the own playback window's video view.
        CDlgPaneView::Host playbackView;
    };

    // All but the top bar's command and the list's track playback.
    static Environment DefaultEnvironment();

    CDlgRecSearch(wxWindow* parent, Environment environment);
    ~CDlgRecSearch() override;

    // After login: the location list and the server's alarm types.
    void Start();
    void SetSearchDevice(int vehicleId, int channel);
    // The main window was activated on this page: the result list's
    // repaint timer starts again.
    void RestartRefresh();
    // The window that plays (not owned; it must be a child of the page or
    // outlive it). Null: a blank area.
    void SetPlaybackWindow(IRecPlaybackWindow* playback);
    // The page's own playback window; null when it makes none.
    CDlgRecPlayback* GetOwnPlayback() const { return m_ownPlayback; }
    void SetDownloadQueue(IRecDownloadQueue* queue) { m_info->SetDownloadQueue(queue); }
    void LayoutPanes();
    // The scripted demo: searches the device's vehicle's recordings of today
    // once the fleet holds it, plays the first and downloads it.
    void RunDemo(const std::string& deviceIdno);
    const CRecDemoRun* GetDemo() const { return m_demo.get(); }

    CDlgRecSearchCondition* GetCondition() const { return m_condition; }
    CDlgRecSearchInfo* GetInfo() const { return m_info; }
    bool IsLoadingShown() const { return m_busy; }
    // Null but in the edition with the band.
    CDlgQuibResAndBack* GetBand() const { return m_band; }

private:
    void OnSize(wxSizeEvent& event);
    wxWindow* PlaybackArea() const;

    Environment m_env;
    CDlgRecSearchCondition* m_condition = nullptr;
    CDlgRecSearchInfo* m_info = nullptr;
    wxPanel* m_blankPlayback = nullptr;
    IRecPlaybackWindow* m_playback = nullptr;
    CDlgLoading* m_loading = nullptr;
    CDlgQuibResAndBack* m_band = nullptr;
    CDlgRecPlayback* m_ownPlayback = nullptr;
    std::unique_ptr<CRecPlaybackLink> m_playbackLink;
    std::unique_ptr<CRecDownloadLink> m_downloadLink;
    std::unique_ptr<CRecDemoRun> m_demo;
    bool m_busy = false;
};
