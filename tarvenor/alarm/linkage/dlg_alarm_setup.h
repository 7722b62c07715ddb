#pragma once
// The alarm linkage settings window: the operator's vehicles on the left,
// the vehicle's alarm types and the chosen type's actions on the right; the
// actions are read and stored through the alarm plug-ins. Modal. Its
// decisions are in alarm_link_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/trees/tree_ctrl.h"
#include "tarvenor/alarm/linkage/alarm_link_rules.h"
#include "tarvenor/alarm/linkage/alarm_link_store.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCxTextButton;
class CDGTreeCtrl;
class CDlgDevCombobox;
class wxCheckBox;
class wxChoice;
class wxImageList;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgAlarmSetup : public CDlgPopupBase {
public:
    enum { kTemplateId = 189 };
    enum ControlId : int {
        IDC_TREE = 1004,
        IDC_TYPE = 1230,
        IDC_TYPE_LABEL = 1033,
        IDC_OPEN_VIDEO = 1197,
        IDC_AUTO_CLOSE = 1199,
        IDC_CLOSE_SECONDS = 1122,
        IDC_CLOSE_RANGE = 1216,
        IDC_SNAPSHOT = 1201,
        IDC_SNAPSHOT_COUNT = 1123,
        IDC_SNAPSHOT_COUNT_RANGE = 1217,
        IDC_SNAPSHOT_INTERVAL = 1124,
        IDC_SNAPSHOT_INTERVAL_RANGE = 1218,
        IDC_SOUND = 1198,
        IDC_SOUND_FILE = 1118,
        IDC_LISTEN = 1135,
        IDC_BROWSE = 1089,
        IDC_PLAY_COUNT = 1120,
        IDC_PLAY_COUNT_RANGE = 1212,
        IDC_RECORD = 1208,
        IDC_RECORD_SECONDS = 1121,
        IDC_RECORD_RANGE = 1214,
        IDC_MAP_LOCK = 1202,
        IDC_ALARM_WINDOW = 1209,
        IDC_VIDEO_CHANNEL1 = 1410,
        IDC_SNAPSHOT_CHANNEL1 = 1422,
        IDC_RECORD_CHANNEL1 = 1434,
        IDC_TIME_FROM = 1125,
        IDC_TIME_TO = 1126,
        IDC_TIME_ENABLE = 1200,
        IDC_SAVE = 1051,
        IDC_SAVE_COPY = 1194,
        IDC_SET_DEFAULT = 1052,
        IDC_LOAD_DEFAULT = 1053,
        IDC_NOTE = 1085,
        IDC_STREAM_TYPE = 1117,
    };
    enum Message : uint32_t {
        UM_PICK_VEHICLE = 0x1633, // wParam vehicle id
        UM_PICK_VEHICLE_FOCUS = 0x1634,
    };

    // The vehicles picked for a copy (vehicle ids); false when cancelled.
    using VehiclePicker = std::function<bool(std::vector<int>& vehicleIds)>;

    explicit CDlgAlarmSetup(wxWindow* parent, alarm_link::LinkStore store = alarm_link::LinkStore());
    ~CDlgAlarmSetup() override;

    // Before opening: the vehicle and alarm type to select (-1: none).
    void SetDevice(int vehicleId, int alarmType);
    void SetVehiclePicker(VehiclePicker picker) { m_picker = std::move(picker); }

    // The listen button plays the chosen sound file the given number of
    // times as an alarm sound of the main window, which the composition
    // root connects; without one it plays nothing.
    using SoundPlayer = std::function<void(const std::wstring& file, int count)>;
    static void SetSoundPlayer(SoundPlayer player);

    // What the buttons and boxes do.
    bool SaveCurrent();
    void SaveAndCopy();
    void SetAsDefault();
    void LoadDefault();
    void OnTypeChange(int index);
    // Selects a vehicle as the search box does.
    void PickVehicle(int vehicleId);

    // State, for tests.
    CDGTreeCtrl* GetTree() const { return m_tree; }
    wxChoice* GetTypeBox() const { return m_typeBox; }
    wxCheckBox* GetCheck(int id) const;
    wxTextCtrl* GetEdit(int id) const;
    wxCheckBox* GetChannelBox(int rowFirstId, int channel) const;
    CCxTextButton* GetButton(int id) const;
    int GetDeviceId() const { return m_deviceId; }
    bool IsChanged() const { return m_changed; }
    const _tagArmActionLink& GetLink() const { return m_link; }
    alarm_link::LinkControls ReadControls() const;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}

private:
    void CreateControls();
    void ApplyTexts();
    void LayoutControls();
    void BindEvents();
    void OnTreeSelChanged(HTREEITEM oldItem, HTREEITEM newItem, unsigned action);
    void SelectVehicle(long vehicle);
    void ClearVehicle();
    void LoadAlarmTypes();
    void ShowLink();
    void ShowControls(const alarm_link::LinkControls& controls);
    void UpdateEnables();
    void EnableActions(bool enable);
    void UpdateTitle();
    void FillSoundFiles();
    bool AskSaveBeforeChange();
    // Validates; on success the link to store.
    bool ValidatedLink(_tagArmActionLink& link);
    const _tagAlarmLinkInfo* CurrentEntry() const;
    int ChannelCount() const;
    void MarkChanged() { m_changed = true; }
    void Browse();
    void Listen();

    alarm_link::LinkStore m_store;
    VehiclePicker m_picker;
    CDGTreeCtrl* m_tree = nullptr;
    std::unique_ptr<wxImageList> m_images;
    CDlgDevCombobox* m_search = nullptr;
    wxChoice* m_typeBox = nullptr;
    wxChoice* m_soundBox = nullptr;
    wxChoice* m_streamType = nullptr;
    wxTimePickerCtrl* m_timeFrom = nullptr;
    wxTimePickerCtrl* m_timeTo = nullptr;
    std::vector<std::pair<int, wxWindow*>> m_controls; // every control by id
    std::array<wxCheckBox*, alarm_link::kChannelBoxes> m_video{};
    std::array<wxCheckBox*, alarm_link::kChannelBoxes> m_snapshots{};
    std::array<wxCheckBox*, alarm_link::kChannelBoxes> m_records{};

    long m_vehicle = 0;
    int m_deviceId = -1;
    HTREEITEM m_vehicleItem = nullptr;
    _tagArmActionLink m_link{};
    int m_entryIndex = -1;
    std::vector<_tagAlarmLinkInfo> m_entries;
    bool m_changed = false;
    bool m_treeClick = false;
    bool m_restoring = false;
    bool m_showing = false;
    int m_openVehicleId = -1;
    int m_openAlarmType = -1;
};
