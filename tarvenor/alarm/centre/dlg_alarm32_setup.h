#pragma once
// The alarm-centre link's settings window (483): three pages in tabs, the
// centre server and link state (489), the centre's codes with texts and
// shield marks (486) and the conversion of client alarm types into centre
// codes (487). Every change goes to the link's settings at once.
#include "controls/dialogs/dlg_popup_base.h"

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <set>

#include <wx/panel.h>

class CPluginAlarmFandolo;
class CXListCtrl;
class wxCheckBox;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;
class CCxTextButton;

class CDlgAlarm32SetupAPI : public wnd::CMessageWindowT<wxPanel> {
public:
    enum {
        kTemplateId = 489,
        IDC_LABEL_SERVER = 1804, IDC_LABEL_PORT = 1220, IDC_LABEL_USER = 1806, IDC_LABEL_PASSWORD = 1019,
        IDC_SERVER = 1805, IDC_PORT = 1003, IDC_USER = 1012, IDC_PASSWORD = 1013, IDC_APPLY = 1051,
        IDC_STATE = 1807,
        kStateTimer = 1,
    };
    CDlgAlarm32SetupAPI(wxWindow* parent, CPluginAlarmFandolo& link, std::function<void()> changed);
    // Apply: the four fields to the link; a change disconnects and restarts the connect timer.
    void Apply();
    // Rebuilds the state box (text and colour).
    void UpdateState();
    wxTextCtrl* StateBox() const { return m_state; }
    wxTextCtrl* PasswordEdit() const { return m_password; }

private:
    CPluginAlarmFandolo& m_link;
    std::function<void()> m_changed;
    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_state = nullptr;
    int m_shownLinkUp = -1;
};

class CDlgAlarm32SetupA : public wnd::CMessageWindowT<wxPanel> {
public:
    enum {
        kTemplateId = 486,
        IDC_GROUP = 1797, IDC_RECEIVE = 1794, IDC_SHIELD = 1588, IDC_HINT = 1110, IDC_LIST = 1594,
        ID_ADD = 33338, ID_EDIT = 33339, ID_DELETE = 33340,
    };
    CDlgAlarm32SetupA(wxWindow* parent, CPluginAlarmFandolo& link);
    void Add();
    void Edit(int row);
    // Deletes the selected rows (asks unless shift).
    void DeleteSelected(bool shift);
    void RefreshList();
    CXListCtrl* List() const { return m_list; }
    wxCheckBox* ReceiveBox() const { return m_receive; }
    wxCheckBox* ShieldBox() const { return m_shield; }

private:
    int CodeOfRow(int row) const;
    CPluginAlarmFandolo& m_link;
    wxCheckBox* m_receive = nullptr;
    wxCheckBox* m_shield = nullptr;
    CXListCtrl* m_list = nullptr;
};

class CDlgAlarm32SetupB : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 487, IDC_GROUP = 1799, IDC_FORWARD = 1589, IDC_HINT = 1110, IDC_LIST = 1595 };
    CDlgAlarm32SetupB(wxWindow* parent, CPluginAlarmFandolo& link);
    // The conversion dialog for a row.
    void EditRow(int row);
    void RefreshList();
    CXListCtrl* List() const { return m_list; }

private:
    struct TypeRow {
        int key = 0;
        std::wstring name;
    };
    CPluginAlarmFandolo& m_link;
    wxCheckBox* m_forward = nullptr;
    CXListCtrl* m_list = nullptr;
    std::vector<TypeRow> m_types;
};

class CDlgAlarm32Setup : public CDlgPopupBase {
public:
    enum { kTemplateId = 483, UM_UPDATE_TITLE = 0x1656 };
    // restartConnect: the main window's connect timer starts again.
    CDlgAlarm32Setup(wxWindow* parent, CPluginAlarmFandolo& link, std::function<void()> restartConnect);
    ~CDlgAlarm32Setup() override;

    void UpdateTitle();
    wxNotebook* Tabs() const { return m_tabs; }
    CDlgAlarm32SetupAPI* ServerPage() const { return m_server; }
    CDlgAlarm32SetupA* ReceivePage() const { return m_receive; }
    CDlgAlarm32SetupB* ForwardPage() const { return m_forward; }

protected:
    bool OnInitDialog() override;

private:
    CPluginAlarmFandolo& m_link;
    wxNotebook* m_tabs = nullptr;
    CDlgAlarm32SetupAPI* m_server = nullptr;
    CDlgAlarm32SetupA* m_receive = nullptr;
    CDlgAlarm32SetupB* m_forward = nullptr;
};

// The code dialog (484): add or edit a centre code with its text and shield mark.
class CDlgAlarm32SetupType : public CDlgPopupBase {
public:
    enum { kTemplateId = 484, IDC_LABEL_CODE = 1791, IDC_LABEL_TEXT = 1033, IDC_CODE = 1792, IDC_TEXT = 1793,
           IDC_SHIELD = 1794 };
    // code < 0: add mode.
    CDlgAlarm32SetupType(wxWindow* parent, const std::set<int>& codes, int code, const std::wstring& text,
                         bool shielded);
    int Code() const { return m_code; }
    const std::wstring& Text() const { return m_text; }
    bool Shielded() const { return m_shielded; }
    wxTextCtrl* CodeEdit() const { return m_codeEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::set<int>& m_codes;
    bool m_add;
    int m_code;
    std::wstring m_text;
    bool m_shielded;
    wxTextCtrl* m_codeEdit = nullptr;
    wxTextCtrl* m_textEdit = nullptr;
    wxCheckBox* m_shieldBox = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};

// The conversion dialog (485): a client alarm type's centre code, or none.
class CDlgAlarm32SetupSend : public CDlgPopupBase {
public:
    enum { kTemplateId = 485, IDC_LABEL_TYPE = 1796, IDC_TYPE = 1795, IDC_LABEL_CODE = 1801, IDC_COMBO = 1574 };
    CDlgAlarm32SetupSend(wxWindow* parent, const std::wstring& typeName, const std::set<int>& codes,
                         const std::map<int, std::wstring>& texts, int current);
    // The chosen code (-1: none).
    int Code() const { return m_code; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    class wxChoice* m_combo = nullptr;
    std::vector<int> m_itemCodes;
    int m_code;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
