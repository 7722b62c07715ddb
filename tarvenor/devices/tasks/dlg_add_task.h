#pragma once
// The download task entry: a day, a time span within it, the kind of
// recording, for alarm recordings the alarm types, a label and a remark for
// one vehicle. On OK the caller reads the built record (and further vehicles
// picked with the select-devices button); the window sends nothing.
#include "base/dload_task_records.h"
#include "controls/dialogs/dlg_popup_base.h"

#include <functional>
#include <optional>
#include <vector>

class CCxTextButton;
class wxCheckListBox;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgAddTask : public CDlgPopupBase {
public:
    enum { kTemplateId = 425 };
    enum ControlId : int {
        IDC_LABEL = 1000,
        IDC_REMARK = 1003,
        IDC_DAY = 1224,
        IDC_BEGIN = 1222,
        IDC_END = 1223,
        IDC_RECORD_TYPE = 1574,
        IDC_ALARM_TYPES = 1232,
        IDC_ALARM_LABEL = 1370,
        IDC_OK = 1199,
        IDC_CANCEL = 1554,
        IDC_SELECT_DEVICES = 1590,
        IDC_CHANNEL = 1576,
        IDC_CHANNEL_LABEL = 1575,
    };

    // The device chooser of the select-devices button: the picked vehicle
    // ids, none when cancelled.
    using VehicleChooser = std::function<std::optional<std::vector<int>>(wxWindow* parent)>;

    explicit CDlgAddTask(wxWindow* parent, VehicleChooser chooser = VehicleChooser());
    ~CDlgAddTask() override;

    int m_nVehicleId = 0;
    DloadTaskRecord m_record;
    std::vector<int> m_extraVehicles;

    // The last refusal's language id (0 when none), for tests.
    int GetLastRefusal() const { return m_lastRefusal; }
    wxTextCtrl* GetLabelEdit() const { return m_label; }
    wxTextCtrl* GetRemarkEdit() const { return m_remark; }
    wxChoice* GetRecordType() const { return m_recordType; }
    wxCheckListBox* GetAlarmTypes() const { return m_alarmTypes; }
    wxDatePickerCtrl* GetDay() const { return m_day; }
    wxTimePickerCtrl* GetBegin() const { return m_begin; }
    wxTimePickerCtrl* GetEnd() const { return m_end; }
    CCxTextButton* GetOkButton() const { return m_ok; }
    void SelectRecordType(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void BuildControls();
    void PlaceControls();
    void UpdateAlarmTypes();
    void OnSelectDevices();

    VehicleChooser m_chooser;
    int m_lastRefusal = 0;
    wxChoice* m_channel = nullptr;
    wxChoice* m_recordType = nullptr;
    wxTimePickerCtrl* m_begin = nullptr;
    wxTimePickerCtrl* m_end = nullptr;
    wxTextCtrl* m_label = nullptr;
    wxTextCtrl* m_remark = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    CCxTextButton* m_selectDevices = nullptr;
    wxDatePickerCtrl* m_day = nullptr;
    wxCheckListBox* m_alarmTypes = nullptr;
    wxStaticText* m_alarmLabel = nullptr;
    wxStaticText* m_channelLabel = nullptr;
    std::vector<wxStaticText*> m_labels;
};
