#pragma once
// The alarm linkage grid page of the work area's settings: every alarm type
// of one vehicle as a grid row of its actions, edited in place; stores them,
// copies them to picked vehicles, makes them the defaults or loads the
// defaults, and stores the unticked types as the operator's alarm shield.
// Its decisions are in alarm_link_rules.
#include "tarvenor/alarm/linkage/alarm_link_rules.h"
#include "tarvenor/alarm/linkage/alarm_link_shield.h"
#include "tarvenor/alarm/linkage/alarm_link_store.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <functional>
#include <memory>
#include <vector>

class CCxTextButton;
class CMultiListCtrl;
class wxCheckBox;
class wxStaticText;
class wxTimePickerCtrl;

class CDlgLinkageAlarm : public CSettingsPage {
public:
    enum { kTemplateId = 409 };
    enum ControlId : int {
        IDC_LIST = 1000,
        IDC_SAVE = 1004,
        IDC_SAVE_COPY = 1005,
        IDC_SET_DEFAULT = 1006,
        IDC_LOAD_DEFAULT = 1007,
        IDC_TO_LABEL = 1204,
        IDC_FROM_LABEL = 1544,
        IDC_TIME_FROM = 1545,
        IDC_TIME_TO = 1546,
        IDC_CHECK_HIDDEN = 1410,
    };
    enum Message : uint32_t {
        UM_VEHICLE_PICK = 0x3402, // lParam vehicle handle
        UM_SHIELD_RESULT = 0x3403, // wParam the result message (payload owns it)
    };
    static constexpr int kColumnWidth = 120;
    static constexpr int kBandHeight = 40;
    static constexpr int kButtonGap = 5;

    // The vehicles picked for a copy (vehicle ids); false when cancelled.
    using VehiclePicker = std::function<bool(std::vector<int>& vehicleIds)>;

    explicit CDlgLinkageAlarm(wxWindow* parent, alarm_link::LinkStore store = alarm_link::LinkStore());
    ~CDlgLinkageAlarm() override;

    // The picker for save-and-copy (default: the modal vehicle picker).
    void SetVehiclePicker(VehiclePicker picker) { m_picker = std::move(picker); }

    // What the buttons do.
    void LoadVehicle(long vehicle);
    void Save();
    void SaveAndCopy();
    void SetAsDefault();
    void LoadDefault();

    // State, for tests.
    CMultiListCtrl* GetList() const { return m_list; }
    CCxTextButton* GetButton(int id) const;
    wxTimePickerCtrl* GetTimePicker(bool end) const { return end ? m_timeTo : m_timeFrom; }
    const alarm_link::ShieldRequest& GetShieldRequest() const { return *m_shield; }
    int GetDeviceId() const { return m_deviceId; }
    // The entry shown by a row.
    const _tagAlarmLinkInfo* RowEntry(int row) const;
    alarm_link::GridRow ReadRow(int row) const;

private:
    void CreateControls();
    void ApplyTexts();
    void LayoutControls();
    void LoadGrid();
    void FillRow(int row, const _tagArmActionItemEx& item, bool enabled);
    void EnableButtons(bool enable);
    // The row's stored link with the row's cells read into its item.
    bool RowLink(int row, _tagArmActionLink& link) const;
    void StoreShield();
    int PeriodSecond(bool end) const;

    alarm_link::LinkStore m_store;
    VehiclePicker m_picker;
    CMultiListCtrl* m_list = nullptr;
    CCxTextButton* m_save = nullptr;
    CCxTextButton* m_saveCopy = nullptr;
    CCxTextButton* m_setDefault = nullptr;
    CCxTextButton* m_loadDefault = nullptr;
    wxStaticText* m_toLabel = nullptr;
    wxStaticText* m_fromLabel = nullptr;
    wxTimePickerCtrl* m_timeFrom = nullptr;
    wxTimePickerCtrl* m_timeTo = nullptr;
    wxCheckBox* m_hiddenCheck = nullptr;

    long m_vehicle = 0;
    int m_deviceId = -1;
    std::vector<_tagAlarmLinkInfo> m_entries;
    std::vector<std::wstring> m_soundChoices;
    std::vector<std::wstring> m_playCountChoices;
    _tagArmActionLink m_link{};
    bool m_loadDefaults = false;
    std::unique_ptr<alarm_link::ShieldRequest> m_shield;
};
