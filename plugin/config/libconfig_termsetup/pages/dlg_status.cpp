// The status pane.
#include "plugin/config/libconfig_termsetup/pages/dlg_status.h"

#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "platform/local_clock.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"
#include "plugin/config/libconfig_termsetup/pages/status_log.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <algorithm>

#include <wx/textctrl.h>

// Keeps a running log of parameter reads and writes, newest entry first. The host sends a start
// and a result message for each operation; the handlers registered here pass them to AddEntry,
// which adds the page title and local time and puts the text in front of m_log. ShowLog then
// copies m_log into the read-only edit, so m_log is the master copy and the edit just a view of
// it.
CDlgStatus::CDlgStatus(wxWindow* parent)
    : CDlgChildBase(parent, wxID_ANY, wxDefaultPosition, termsetup::DluSize(123, 223))
{
    m_edit = new wxTextCtrl(this, kLogId, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY);
    m_clear = new CCxTextButton(this, kClearId, wxString::FromUTF8("清空"));
    m_clear->SetImages();
    // A theme without the button pictures still gets a usable button.
    if (m_clear->GetSize().x <= 1 || m_clear->GetSize().y <= 1)
        m_clear->SetSize(termsetup::DluSize(40, 14));
    const wxString clearText = termsetup::TermText(11006);
    // An empty language text leaves the built-in caption in place.
    if (!clearText.empty())
        m_clear->SetButtonText(clearText);
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    for (uint32_t message : {termsetup::UM_CFG_SET_START, termsetup::UM_CFG_SET_RESULT,
                             termsetup::UM_CFG_GET_START, termsetup::UM_CFG_GET_RESULT}) {
        // The message id is captured by value, since one AddEntry serves all four messages and
        // needs to know which one arrived.
        OnMessage(message, [this, message](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
            AddEntry(message, wParam, lParam);
            return LRESULT(0);
        });
    }
    Bind(wxEVT_SIZE, &CDlgStatus::OnSize, this);
}

void CDlgStatus::AddEntry(uint32_t message, WPARAM pageId, LPARAM result)
{
    std::wstring caption;
    // Under a parent that is not a CDlgMain the entry is still logged, with an empty caption.
    if (auto* host = dynamic_cast<CDlgMain*>(GetParent()))
        caption = host->GetPageTitle(static_cast<int>(pageId)).ToStdWstring();
    const SYSTEMTIME now = platform::GetLocalTime();
    m_log = wxString(termsetup::StatusEntry(message, result, caption, now.wHour, now.wMinute, now.wSecond)) + m_log;
    ShowLog();
}

void CDlgStatus::ShowLog()
{
    // ChangeValue replaces the whole text without sending a text-changed event.
    if (m_edit)
        m_edit->ChangeValue(m_log);
}

void CDlgStatus::OnClear()
{
    m_log.clear();
    ShowLog();
}

void CDlgStatus::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (!m_clear)
        return;
    const wxSize client = GetClientSize();
    if (m_clear->GetSize().x <= 1 || m_clear->GetSize().y <= 1)
        m_clear->SetSize(termsetup::DluSize(40, 14));
    const wxSize button = m_clear->GetSize();
    MoveWndTo(client.x - button.x, 4, m_clear);
    if (m_edit) {
        // The button sits at y 4, so a height of 22 puts the edit at 27, one pixel below it. The
        // height is held at 0 when the pane is shorter than that.
        const int top = button.y + 5;
        m_edit->SetSize(0, top, client.x, std::max(0, client.y - top));
    }
}
