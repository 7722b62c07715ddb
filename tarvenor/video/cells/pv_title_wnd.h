#pragma once
// The title strip of a video cell: the cell's title on the left and its info
// text in the middle over the strip's background (selected and alarm looks).
// Its cell's players post the title to it (cells::UM_CELL_TITLE). While the
// flow is shown a one-second timer repaints it. Main thread only.
#include "controls/window/message_window.h"
#include "tarvenor/video/cells/title_strip_rules.h"

#include <functional>
#include <string>

#include <wx/window.h>

class wxDC;
class wxPaintEvent;

class CPVTitleWnd : public wxWindow, public wnd::CMessageWindow {
public:
    static constexpr int kChildId = 97;
    static constexpr uint32_t kFlowTimer = 1;
    static constexpr uint32_t kFlowTimerMs = 1000;
    // The title's left margin.
    static constexpr int kTitleLeft = 6;

    explicit CPVTitleWnd(wxWindow* parent);
    ~CPVTitleWnd() override;

    void SetTitleText(const std::wstring& text);
    const std::wstring& GetTitleText() const { return m_titleText; }
    void SetInfoText(const std::wstring& text);
    const std::wstring& GetInfoText() const { return m_infoText; }
    void SetSelected(bool selected);
    // The facts the strip paints by, read at each paint (flow, recording...).
    void SetFactsSource(std::function<cells::TitleFacts()> source);
    // Shows the flow rate, repainting every second.
    void SetFlowShown(bool shown);
    bool IsFlowShown() const { return m_flowShown; }
    int GetRepaints() const { return m_repaints; }

    void PaintTo(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    std::wstring m_titleText;
    std::wstring m_infoText;
    bool m_selected = false;
    bool m_flowShown = false;
    int m_repaints = 0;
    std::function<cells::TitleFacts()> m_facts;
};
