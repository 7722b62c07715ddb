#pragma once
// How a panel tells its parent window: a Jt808PanelEvent queued to the
// parent (never propagated further), carrying a JT808_ParentMessage.
//
//   parent->Bind(JT808_EVT_PANEL_MESSAGE, [](Jt808PanelEvent& e) {
//       Send(myTarget, e.GetMessage(), e.GetWParam(), e.GetLParam()); });
//
// For 0x3417 GetWParam() is the address of the event's own answer text, valid
// while the event lives (during the handler).
#include "components/libjt808panel/jt808panel.h"

#include <cstdint>
#include <string>

#include <wx/event.h>

class JT808PANEL_API Jt808PanelEvent : public wxEvent {
public:
    Jt808PanelEvent(uint32_t message = 0, uintptr_t wParam = 0, intptr_t lParam = 0);
    Jt808PanelEvent(const Jt808PanelEvent& other);

    uint32_t GetMessage() const { return m_message; }
    // The text's address when the event carries one, else the given wParam.
    uintptr_t GetWParam() const;
    intptr_t GetLParam() const { return m_lParam; }
    // The panel's handle (0 when not from a panel).
    long GetPanel() const { return m_panel; }
    const std::string& GetText() const { return m_text; }

    void SetText(std::string text);
    void SetPanel(long panel) { m_panel = panel; }

    wxEvent* Clone() const override { return new Jt808PanelEvent(*this); }

private:
    uint32_t m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
    long m_panel = 0;
    bool m_hasText = false;
    std::string m_text;
};

wxDECLARE_EXPORTED_EVENT(JT808PANEL_API, JT808_EVT_PANEL_MESSAGE, Jt808PanelEvent);
