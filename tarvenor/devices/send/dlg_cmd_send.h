#pragma once
// The command and text sending window (template 180): the operator types a
// text and sends it to the listed target devices, as a text message (mode
// 1) or as transparent serial data (mode 4096), with a log of what was sent
// and of the refusals that came back, the preset-text menu and the display
// time option. The main window keeps one of each mode and shows them; its
// decisions live in cmd_send_rules and cmd_send_targets.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/alarm/send/send_msg.h"
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/cmd_send_targets.h"
#include "tarvenor/devices/send/dev_state_images.h"

#include <string>

struct COleDropInfo;
class CCxButton;
class COleDropTargetEx;
class wxCheckBox;
class wxDataObjectComposite;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgCmdSend : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 180,
        IDC_INPUT = 1000,
        IDC_LOG = 1001,
        IDC_MENU = 1004,
        IDC_TIME_GROUP = 1030,
        IDC_TARGETS = 1104,
        IDC_INPUT_LABEL = 1105,
        IDC_LOG_LABEL = 1106,
        IDC_SECONDS = 1120,
        IDC_SHOW_TIME = 1410,
        IDC_SECONDS_UNIT = 1773,
    };

    explicit CDlgCmdSend(wxWindow* parent);
    ~CDlgCmdSend() override;

    // Once after creation: 1 text, 4096 transparent data.
    void SetSendMode(int mode);
    int GetSendMode() const { return m_mode; }
    // Adds the targets of a kind (1 all, 2 group, 3 device, 4 custom list).
    void OnTargetChanged(int kind, int value);
    // A time-stamped entry in the log; an empty text adds nothing.
    void AppendResultLine(const std::wstring& text);
    // Settings 154 and 155 into the check box and the seconds.
    void LoadTtsTimeOption();
    // Sends the text to the targets (after the checks); clearInput empties
    // the input after a send.
    void Send(const std::wstring& text, bool clearInput);

    // Whether a vehicle is checked in the device tree (the main window's).
    static void SetTreeCheck(cmd_send::TreeCheck check);

    // What the drop target hands over: non-zero when taken.
    int32_t OnDrop(const COleDropInfo* info);
    int32_t DropBytes(const void* data, size_t size);

    // For tests.
    const std::vector<int32_t>& Targets() const { return m_targets.Rows(); }
    CXListCtrl* TargetList() const { return m_list; }
    wxTextCtrl* InputCtrl() const { return m_input; }
    wxTextCtrl* LogCtrl() const { return m_log; }
    CCxButton* SendButton() const { return m_send; }
    CCxButton* CloseButton() const { return m_close; }
    CCxButton* MenuButton() const { return m_menu; }
    wxCheckBox* ShowTimeCheck() const { return m_showTime; }
    wxTextCtrl* SecondsCtrl() const { return m_seconds; }
    int TextLimit() const { return m_room.bytes; }
    CSendMsg* Sender() const { return m_sender.get(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

public:
    bool Show(bool show = true) override;

private:
    void CreateControls();
    void ApplyTexts();
    void BindMessages();
    void PlaceControls();
    void RefreshList();
    wxString RowText(int row) const;
    int RowImage(int row) const;
    void OnAnswer(wnd::MessagePayload& payload);
    void OnCommand(wxCommandEvent& event);
    void OnPresetMenu();
    void OnTargetMenu();
    void OnTargetKey(const wxKeyEvent& event);
    void SetWaiting(bool waiting);

    CXListCtrl* m_list = nullptr;
    CImageList m_images{send_images::kDevStateImageWidth, send_images::kDevStateImageHeight};
    wxTextCtrl* m_log = nullptr;
    wxTextCtrl* m_input = nullptr;
    wxStaticText* m_logLabel = nullptr;
    wxStaticText* m_inputLabel = nullptr;
    CCxButton* m_send = nullptr;
    CCxButton* m_close = nullptr;
    CCxButton* m_menu = nullptr;
    wxStaticBox* m_timeGroup = nullptr;
    wxCheckBox* m_showTime = nullptr;
    wxTextCtrl* m_seconds = nullptr;
    wxStaticText* m_secondsUnit = nullptr;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;

    CSendMsgPtr m_sender;
    int m_mode = 0;
    cmd_send::TextRoom m_room;
    bool m_timeOption = true;
    cmd_send::CEnterPace m_enterPace;
    cmd_send::CTargetSet m_targets;
};
