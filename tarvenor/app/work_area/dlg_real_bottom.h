#pragma once
// The real-time bottom bar: once a second one line under the real-time
// view with the client's running time, the red count of vehicles with a
// disk alarm and the fleet statistics. The last two can be clicked and open
// the device statistics window on a matching page. Blank in edition 0.
#include "controls/window/message_window.h"
#include "tarvenor/app/work_area/real_bottom_rules.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/weakref.h>

class CDlgDevCostsTotal;

class CDlgRealBottom : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 378 };
    enum : uint32_t { kRepaintTimer = 1 };

    // The device statistics window on a page, with the vehicles (IDNO to
    // vehicle id) and its title; by default the bar's own window.
    using OpenStatistics =
        std::function<void(int page, const std::map<std::string, long>& vehicles, const wxString& title)>;

    explicit CDlgRealBottom(wxWindow* parent, OpenStatistics open = {});
    ~CDlgRealBottom() override;

    // The device pane's cost statistics (value: the page, -1 for none;
    // vehicles; title).
    void ShowCostStatistics(int value, const std::vector<long>& vehicles, const wxString& title);
    // The statistics window, made hidden on first use and kept: given the
    // page, the vehicles and the caption, refreshed, centred and shown when
    // it was hidden (real_bottom_statistics.cpp).
    void ShowStatisticsWindow(int page, const std::map<std::string, long>& vehicles, const wxString& caption);
    CDlgDevCostsTotal* GetStatisticsWindow() const;

    // As last painted: the three texts and the two clickable rectangles.
    const std::array<wxString, 3>& GetTexts() const { return m_texts; }
    const wxRect& GetDiskAlarmRect() const { return m_textRects[1]; }
    const wxRect& GetFleetRect() const { return m_textRects[2]; }
    const real_bottom_rules::Counters& GetCounters() const { return m_counters; }
    int GetStatisticsRequests() const { return m_statisticsRequests; }
    int GetLastStatisticsPage() const { return m_lastPage; }

private:
    void OnTimerTick(uint32_t id) override;
    void OnPaintBar(wxPaintEvent& event);
    void OnMotionBar(wxMouseEvent& event);
    void OnLeftUpBar(wxMouseEvent& event);
    void ReadCounters();
    void OpenPage(int page);

    OpenStatistics m_open;
    uint32_t m_startTick = 0;
    uint32_t m_lastStatsTick = 0;
    real_bottom_rules::Counters m_counters;
    int m_outOfService = 0;
    std::array<wxString, 3> m_texts;
    std::array<wxRect, 3> m_textRects;
    int m_statisticsRequests = 0;
    int m_lastPage = -1;
    wxWeakRef<wxWindow> m_statistics;
};
