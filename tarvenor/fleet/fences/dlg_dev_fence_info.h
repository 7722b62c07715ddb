#pragma once
// The device fence editor: one fence's area, alarms, speed limits, parking
// delay and arming window, checked and sent to its own device, or for a new
// fence to the vehicles the operator picks. The warning speed and the spoken
// prompts are shown; the record's values are what is sent.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/fences/dev_fence_rules.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

class CCxTextButton;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgDevFenceInfo : public CDlgPopupBase {
public:
    enum { kTemplateId = 376 };
    enum {
        IDC_MAX_SPEED = 1000,
        IDC_OVER_SPEED_TIP = 1001,
        IDC_WARN_SPEED = 1002,
        IDC_WARN_TIP = 1003,
        IDC_MIN_SPEED = 1004,
        IDC_LOW_SPEED_TIP = 1005,
        IDC_PARK_DELAY = 1006,
        IDC_HIDDEN = 1014,
        IDC_AREA_LABEL = 1474,
        IDC_START = 1481,
        IDC_END = 1482,
        IDC_AREA_GROUP = 1483,
        IDC_SPEED_GROUP = 1484,
        IDC_MAX_LABEL = 1485,
        IDC_AREA = 1487,
        IDC_PARK_GROUP = 1489,
        IDC_OVER_TIP_LABEL = 1490,
        IDC_WARN_LABEL = 1491,
        IDC_WARN_TIP_LABEL = 1493,
        IDC_MIN_LABEL = 1494,
        IDC_LOW_TIP_LABEL = 1496,
        IDC_DELAY_LABEL = 1497,
        IDC_DELAY_UNIT = 1498,
        IDC_TIME_LABEL = 1499,
        IDC_TIME_TO = 1500,
        IDC_UNIT_FIRST = 1501,  // three km/h labels
        IDC_RADIO_FIRST = 1510, // area, speed, parking: none, inside, outside each
    };
    enum { kGroupArea = 0, kGroupSpeed = 1, kGroupPark = 2 };

    explicit CDlgDevFenceInfo(wxWindow* parent);
    ~CDlgDevFenceInfo() override;

    // Before showing; after OK it holds what was sent.
    void SetRecord(const _tagGPSDevFence& record) { m_record = record; }
    const _tagGPSDevFence& GetRecord() const { return m_record; }

    // Picks the vehicles of a new fence: their ids, or nothing when the
    // operator cancelled. The default runs the device list dialog.
    using VehiclePicker = std::function<std::optional<std::set<int>>(wxWindow* parent)>;
    static void SetVehiclePicker(VehiclePicker picker);

    wxChoice* GetAreaCombo() const { return m_area; }
    wxTextCtrl* GetEdit(int id) const;
    wxRadioButton* GetRadio(int group, int kind) const { return m_radios[group][kind]; }
    wxTimePickerCtrl* GetStartPicker() const { return m_start; }
    wxTimePickerCtrl* GetEndPicker() const { return m_end; }
    bool IsSending() const { return m_handle != nullptr; }
    int GetLastTextId() const { return m_lastTextId; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    dev_fence_rules::EditorInput ReadInput() const;
    void EnableInputs(bool enable);
    void ShowText(int textId);
    void OnRequestResult(int kind);
    void ReleaseHandle();
    static void OnSetCallback(int kind, const void* record, void* user);

    _tagGPSDevFence m_record{};
    std::vector<int32_t> m_areaIds; // by combo entry
    wxChoice* m_area = nullptr;
    wxRadioButton* m_radios[3][3] = {};
    wxTextCtrl* m_edits[7] = {};
    wxTimePickerCtrl* m_start = nullptr;
    wxTimePickerCtrl* m_end = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    CCxTextButton* m_hidden = nullptr;
    SVRLINK_DOWNHANDLE m_handle = nullptr;
    int m_lastTextId = 0;
};
