#pragma once
// One conversation with a platform user: the received and sent messages, the
// input box, the send and history buttons and, on demand, the history pane.
// The popup keeps one unbound spare (user -2) for a user without a panel.
// Each send keeps its own command handle until its own result arrives.
#include "controls/dialogs/dlg_child_base.h"

#include <set>
#include <string>

class CCxTextButton;
class CDlgChuanPlatformHistory;
class wxStaticText;
class wxTextCtrl;

class CDlgChuanPlatformText : public CDlgChildBase {
public:
    enum { kTemplateId = 493 };
    enum ControlId : int {
        IDC_INPUT = 1000,
        IDC_TITLE = 1110,
        IDC_SEND = 1820,
        IDC_HISTORY = 1821,
        IDC_VIEW = 1822,
    };
    // A send's result (payload: the library's result message).
    enum Message : uint32_t { UM_CHUAN_SEND_RESULT = 0x165C };

    explicit CDlgChuanPlatformText(wxWindow* parent);
    ~CDlgChuanPlatformText() override;

    int GetUserId() const { return m_userId; }
    // Binds the panel to a user: its id and title.
    void SetUser(int userId);
    void AppendMessage(const std::wstring& header, const std::wstring& body, bool own);
    // Sends the input: checks, the command, the echo. True when sent.
    bool SendInput();
    // The send button's checks; false (and a notice) when nothing goes.
    bool CheckInput();

    bool IsHistoryShown() const { return m_historyShown; }
    CDlgChuanPlatformHistory* GetHistory() const { return m_history; }
    // Opens (creating it) or closes the history pane.
    void ShowHistory(bool show);
    void LayoutControls();

    // Enter and Escape in the input box; true when taken.
    bool OnInputKey(int keyCode);
    bool IsInput(const wxWindow* window) const;

    wxTextCtrl* GetView() const { return m_view; }
    wxTextCtrl* GetInput() const { return m_input; }
    CCxTextButton* GetSendButton() const { return m_send; }
    CCxTextButton* GetHistoryButton() const { return m_historyButton; }
    size_t GetPendingSends() const { return m_pendingSends.size(); }

private:
    void OnButton(wxCommandEvent& event);
    void OnSendResult(struct _tagMngCmdMsg* message);
    void OnSize(wxSizeEvent& event);

    int m_userId = -2;
    std::set<void*> m_pendingSends; // command handles, each until its result
    CDlgChuanPlatformHistory* m_history = nullptr;
    bool m_historyShown = false;

    wxStaticText* m_title = nullptr;
    wxTextCtrl* m_view = nullptr;
    wxTextCtrl* m_input = nullptr;
    CCxTextButton* m_send = nullptr;
    CCxTextButton* m_historyButton = nullptr;
};
