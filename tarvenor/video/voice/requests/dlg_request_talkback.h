/*
 * Lets the operator edit the talkback request settings. The constructor builds the controls,
 * OnInitDialog fills them from the settings, and UpdateEnables then follows the two check boxes.
 * Save reads the controls back and passes them to request_options_rules, which converts and writes
 * them. Nothing is written while the user is editing, only on the save button or OK.
 */
#pragma once
// The talkback request settings dialog: receive requests (157), the
// time-out (158), the prompt sound (159), its file (160) and interval (161).
#include "controls/dialogs/dlg_popup_base.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgRequestTalkback : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 480,
        IDC_RECEIVE = 1587,
        IDC_TIP_TIME_LABEL = 1030,
        IDC_TIP_TIME = 1120,
        IDC_TIP_TIME_NOTE = 1773,
        IDC_SOUND = 1775,
        IDC_FILE_LABEL = 1206,
        IDC_FILE = 1118,
        IDC_LISTEN = 1135,
        IDC_INTERVAL_LABEL = 1207,
        IDC_INTERVAL = 1122,
        IDC_INTERVAL_NOTE = 1774,
        IDC_SAVE = 1051,
        IDC_GROUP = 1777,
    };

    explicit CDlgRequestTalkback(wxWindow* parent);
    ~CDlgRequestTalkback() override;

    wxCheckBox* GetReceiveCheck() const { return m_receive; }
    wxCheckBox* GetSoundCheck() const { return m_sound; }
    wxTextCtrl* GetTipTimeEdit() const { return m_tipTime; }
    wxTextCtrl* GetIntervalEdit() const { return m_interval; }
    wxChoice* GetFileCombo() const { return m_file; }
    wxButton* GetSaveButton() const { return m_save; }
    // Applies the enable rules to the controls.
    void UpdateEnables();
    // Stores the controls' values and confirms (button 1051 and OK).
    void Save();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The controls are created in the constructor as children of the dialog. wxWidgets destroys
    // children with their parent, so these pointers are not owned here and must not be deleted.
    wxCheckBox* m_receive = nullptr;
    wxStaticText* m_tipTimeLabel = nullptr;
    wxTextCtrl* m_tipTime = nullptr;
    wxCheckBox* m_sound = nullptr;
    wxStaticText* m_fileLabel = nullptr;
    wxChoice* m_file = nullptr;
    wxButton* m_listen = nullptr;
    wxStaticText* m_intervalLabel = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxStaticText* m_tipTimeNote = nullptr;
    wxStaticText* m_intervalNote = nullptr;
    wxStaticBox* m_group = nullptr;
    wxButton* m_save = nullptr;
};
