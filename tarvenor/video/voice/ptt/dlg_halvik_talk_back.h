#pragma once
// The push-to-talk window: hosts the radio control, gives it the serial
// port, the dispatch server and the operator's radio account, and joins or
// leaves the temporary group. Modeless; OK logs in and the window stays.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/voice/ptt/halvik_ptt_x.h"
#include "tarvenor/video/voice/ptt/halvik_talk_back_rules.h"

class CCxTextButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CDlgHalvikTalkBack : public CDlgPopupBase {
public:
    enum { kTemplateId = 353 };

    explicit CDlgHalvikTalkBack(wxWindow* parent);
    ~CDlgHalvikTalkBack() override;

    bool IsControlCreated() const { return m_ptt.IsCreated(); }
    bool IsJoined() const { return m_joined; }
    wxChoice* GetPortCombo() const { return m_portCombo; }
    wxTextCtrl* GetEdit(int id) const;
    CCxTextButton* GetOkButton() const { return m_ok; }
    CCxTextButton* GetJoinButton() const { return m_join; }
    wxStaticText* GetStatus() const { return m_status; }

protected:
    bool OnInitDialog() override;
    // Logs in; the window stays open.
    void OnOK() override;

private:
    halvik_talk_back_rules::Fields ReadFields() const;
    void LoadFields();
    void StoreFields(const halvik_talk_back_rules::Fields& fields);
    void OnJoinButton();

    CHalvikPttX m_ptt;
    wxChoice* m_portCombo = nullptr;
    wxTextCtrl* m_edits[7] = {};
    wxStaticText* m_labels[8] = {};
    wxStaticText* m_status = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_join = nullptr;
    bool m_joined = false;
};
