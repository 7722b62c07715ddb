#pragma once
// The status pane beside the pages: a time-stamped log of every read and
// write, newest first, and a clear button.
#include "controls/dialogs/dlg_child_base.h"

#include <string>

class CCxTextButton;
class wxTextCtrl;

class CDlgStatus : public CDlgChildBase {
public:
    enum { kLogId = 1009, kClearId = 4186 };

    explicit CDlgStatus(wxWindow* parent);

    const wxString& GetLog() const { return m_log; }
    void OnClear();

private:
    void AddEntry(uint32_t message, WPARAM pageId, LPARAM result);
    void ShowLog();
    void OnSize(wxSizeEvent& event);

    wxString m_log;
    wxTextCtrl* m_edit = nullptr;
    CCxTextButton* m_clear = nullptr;
};
