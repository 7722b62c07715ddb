/*
 * Carries one panel message as plain numbers, plus an optional text that the event owns.
 */
#include "components/libjt808panel/jt808panel_event.h"

#include <utility>

wxDEFINE_EVENT(JT808_EVT_PANEL_MESSAGE, Jt808PanelEvent);

Jt808PanelEvent::Jt808PanelEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
    : wxEvent(0, JT808_EVT_PANEL_MESSAGE), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

Jt808PanelEvent::Jt808PanelEvent(const Jt808PanelEvent& other) = default;

uintptr_t Jt808PanelEvent::GetWParam() const
{
    // Worked out on each call, so a clone gives the address of its own copy of the text.
    return m_hasText ? reinterpret_cast<uintptr_t>(m_text.c_str()) : m_wParam;
}

void Jt808PanelEvent::SetText(std::string text)
{
    m_text = std::move(text);
    m_hasText = true;
}
