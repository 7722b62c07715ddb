/*
 * Builds a panel's controls once, according to its page kind, and connects them with the host.
 * Changed data becomes visible when ShowData rewrites the summary box; a button press goes through
 * OnButton to Answer, which queues an event to the parent. Ready is what calls the overlay
 * callback, so SetOverlay has to come before it.
 */
#include "components/libjt808panel/panel/panel_window.h"

#include "components/libjt808panel/jt808panel_event.h"
#include "components/libjt808panel/panel/page_kinds.h"
#include "platform/code_page.h"

#include <utility>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace jt808 {

PanelWindow::PanelWindow(wxWindow* parent, long handle, int kind, PageData data)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(PageWidth(kind), PageHeight(kind))), m_handle(handle),
      m_kind(kind), m_data(std::move(data))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(PageName(kind))), 0, wxALL, 6);
    m_summary = new wxTextCtrl(this, JT808_ID_SUMMARY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(m_summary, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // On other pages m_answer stays null, which Answer checks. Kind 32 also reports an alarm
    // state, so it gets all four buttons.
    if (kind == JT808_PAGE_CHECKPOST) {
        m_answer = new wxTextCtrl(this, JT808_ID_ANSWER_TEXT);
        sizer->Add(m_answer, 0, wxEXPAND | wxALL, 6);
        buttons->Add(new wxButton(this, JT808_ID_SEND_ANSWER, "Send answer"), 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, JT808_ID_VOICE, "Voice"), 0, wxRIGHT, 6);
    }
    if (PageReportsAlarmState(kind)) {
        buttons->Add(new wxButton(this, JT808_ID_HANDLED, "Handled"), 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, JT808_ID_NOT_HANDLED, "Not handled"), 0, wxRIGHT, 6);
    }
    sizer->Add(buttons, 0, wxALL, 6);
    SetSizer(sizer);
    Layout();
    // Needs m_summary, so it comes after the controls are made.
    ShowData();
    // Button events travel up from the children, so one binding on the panel serves them all.
    Bind(wxEVT_BUTTON, &PanelWindow::OnButton, this);
}

void PanelWindow::ShowData()
{
    // ChangeValue, unlike SetValue, sends no text-changed event.
    m_summary->ChangeValue(wxString(platform::AnsiToWide(m_data.Summary(m_kind))));
}

void PanelWindow::SetOverlay(JT808_OverlayCallback callback, void* user)
{
    m_overlay = callback;
    m_overlayUser = user;
}

void PanelWindow::Ready()
{
    if (m_overlay) {
        // Lives only for the call, so the callback must not keep the pointer.
        int show = 0;
        m_overlay(m_overlayUser, &show);
    }
}

void PanelWindow::Answer(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    auto* event = new Jt808PanelEvent(message, wParam, lParam);
    event->SetPanel(m_handle);
    // The text is read when the button is pressed; later edits do not change a queued answer.
    if (message == JT808_PMSG_CHECKPOST_ANSWER && m_answer)
        event->SetText(platform::WideToAnsi(m_answer->GetValue().ToStdWstring()));
    // The queue takes ownership of the event, and the parent handles it later from the event loop.
    wxQueueEvent(parent, event);
}

void PanelWindow::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case JT808_ID_HANDLED: Answer(JT808_PMSG_ALARM_STATE, 0, JT808_STATE_HANDLED); break;
    case JT808_ID_NOT_HANDLED: Answer(JT808_PMSG_ALARM_STATE, 0, JT808_STATE_NONE); break;
    case JT808_ID_SEND_ANSWER: Answer(JT808_PMSG_CHECKPOST_ANSWER, 0, 0); break;
    case JT808_ID_VOICE: Answer(JT808_PMSG_CHECKPOST_VOICE, 0, 0); break;
    default: event.Skip(); break;
    }
}

} // namespace jt808
