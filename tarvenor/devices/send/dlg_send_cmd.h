#pragma once
// The dispatch command window (template 311): the operator types a dispatch
// text and sends it, with the target position and, in mode 1, the related
// alarm's id, to the main terminal of each checked vehicle; each row shows
// its request's state and the log keeps the texts sent. The main window
// keeps the one instance; its decisions live in dispatch_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/devices/send/dispatch_rules.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"

#include <string>
#include <vector>

struct COleDropInfo;
class CCxButton;
class COleDropTargetEx;
class wxDataObjectComposite;
class wxStaticText;
class wxTextCtrl;

class CDlgSendCMD : public CDlgPopupBase, public mapcontainer::ISendCmdWindow {
public:
    enum {
        kTemplateId = 311,
        IDC_INPUT = 1000,
        IDC_LOG = 1001,
        IDC_TARGETS = 1104,
        IDC_INPUT_LABEL = 1105,
        IDC_LOG_LABEL = 1106,
    };

    explicit CDlgSendCMD(wxWindow* parent);
    ~CDlgSendCMD() override;

    void SetTargetPosition(int32_t longitude, int32_t latitude) override;
    void SetRelatedAlarm(const char* alarmId);
    void SetMode(int mode);
    void FillDeviceList(const std::vector<mapcontainer::SendCmdTarget>& targets) override;
    bool IsVisible() const override { return IsShown(); }
    void CentreAndShow() override;

    // Adds the vehicles of a dropped node (kind 1 all, 2 group, 3 vehicle, 4 custom list).
    void AddTargets(int kind, int id);
    int32_t DropBytes(const void* data, size_t size);
    // Sends the text to the checked rows after the checks, as OK does.
    void SendText(const std::wstring& text);

    // For tests.
    const dispatch::CDispatchRows& Rows() const { return m_rows; }
    void ToggleRow(int row);
    wxString CellText(int row, int column) const;
    CXListCtrl* TargetList() const { return m_list; }
    wxTextCtrl* InputCtrl() const { return m_input; }
    wxTextCtrl* LogCtrl() const { return m_log; }
    CCxButton* SendButton() const { return m_ok; }
    CCxButton* CloseButton() const { return m_cancel; }
    int Mode() const { return m_mode; }

protected:
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void CreateControls();
    void BindMessages();
    void PlaceControls();
    void RefreshList();
    void SendDispatch(const std::wstring& text);
    void OnAnswer(LPARAM request, wnd::MessagePayload& payload);
    void AppendLog(const std::wstring& text);
    void EnableControls(bool enable);
    void OnTargetMenu();
    int32_t OnDrop(const COleDropInfo* info);

    CXListCtrl* m_list = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxTextCtrl* m_input = nullptr;
    wxStaticText* m_logLabel = nullptr;
    wxStaticText* m_inputLabel = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;

    int32_t m_longitude = 0;
    int32_t m_latitude = 0;
    dispatch::CDispatchAnswers m_answers;
    std::string m_alarmId;
    int m_mode = dispatch::kModeGuid;
    dispatch::CDispatchRows m_rows;
};
