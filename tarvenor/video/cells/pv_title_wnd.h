#pragma once
// The title strip of a video cell: the channel's title on the left and the
// cell's info text (count-downs, recording time, flow rate) in the middle.
#include "controls/window/message_window.h"

#include <string>

#include <wx/window.h>

class CPVFrameWnd;

class CPVTitleWnd : public wnd::CMessageWindowT<wxWindow> {
public:
    static constexpr int kChildId = 97;
    // Timer 1 repaints the strip every second while the flow is shown.
    static constexpr uint32_t kFlowTimer = 1;
    static constexpr uint32_t kFlowTimerMs = 1000;

    CPVTitleWnd(wxWindow* parent, CPVFrameWnd* cell);

    void SetTitleText(const std::wstring& text);
    void SetInfoText(const std::wstring& text);
    const std::wstring& GetTitleText() const { return m_titleText; }
    const std::wstring& GetInfoText() const { return m_infoText; }
    // The info text as painted now (with count-down, recording time and flow).
    std::wstring GetShownInfoText() const;
    // The left text's colour now (0x00BBGGRR).
    uint32_t GetTitleColour() const;
    void SetFlowShown(bool shown);
    bool IsFlowShown() const { return m_flowShown; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnTimerTick(uint32_t id) override;

    CPVFrameWnd* m_cell;
    std::wstring m_titleText;
    std::wstring m_infoText;
    bool m_flowShown = false;
};
