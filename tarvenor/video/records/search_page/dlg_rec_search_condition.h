#pragma once
// The condition pane of the record search page: vehicle (or company, or a
// list searched in turn), day and times, location and file type, file class
// and alarm type. It runs one search at a time, filters what it finds and
// sends each accepted file to the page (UM_REC_SEARCH_FILE, heap
// SearchFileEntry), with the search's begin, busy state and alarm code.
#include "controls/window/message_window.h"
#include "tarvenor/video/records/search_page/rec_page_layout.h"
#include "tarvenor/video/records/search_page/condition_rules.h"
#include "tarvenor/video/records/search_page/inspection_cycle.h"
#include "tarvenor/video/records/search_page/rec_model.h"
#include "tarvenor/video/records/search_page/rec_search_session.h"

#include <wx/datetime.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxRadioButton;
class CPollingSpin;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgRecSearchCondition : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 522 };
    // Narrower than this the pane is not laid out: its controls keep their
    // places until it has room.
    static constexpr int kMinLayoutWidth = 200;
    enum {
        IDC_BY_DEVICE = 1238,
        IDC_BY_COMPANY = 1879,
        IDC_VEHICLE = 1133,
        IDC_CHOOSE = 1015,
        IDC_DATE = 1326,
        IDC_BEGIN = 1325,
        IDC_END = 1324,
        IDC_LOCATION = 1546,
        IDC_CLASS_NORMAL = 1245,
        IDC_CLASS_ALARM = 1246,
        IDC_CLASS_ALL = 1203,
        IDC_DEVICE_ALARMS = 1545,
        IDC_SERVER_ALARMS = 1547,
        IDC_INSPECTION = 1869,
        IDC_INSPECTION_TIME = 1870,
        IDC_INSPECTION_SPIN = 1872,
        IDC_INSPECTION_LABEL = 1110,
        IDC_SEARCH = 1127,
        IDC_GROUP_DEVICE = 1249,
        IDC_GROUP_TIME = 1250,
        IDC_GROUP_CLASS = 1248,
        IDC_GROUP_LOCATION = 1878,
        IDC_GROUP_ALARM = 1252,
    };
    static constexpr uint32_t kTimerInspection = 1;

    // The device chooser's answer.
    enum class ChooserMode { Company, Inspection, Single };
    struct ChooserResult {
        int id = 0;              // company or vehicle
        int channel = -1;
        std::vector<int> vehicles;  // inspection
    };
    struct Environment {
        std::function<rec_model::VehicleView(int vehicleId)> vehicle;
        std::function<int(const std::wstring& name)> findVehicleByName;
        std::function<std::wstring(int groupId)> groupName;
        // Runs the chooser; false when cancelled.
        std::function<bool(ChooserMode, ChooserResult&)> chooser;
        RecSearchFactory searches;
        std::function<std::wstring(int code)> errorText;
        // Message boxes: (text, question) -> yes.
        std::function<bool(const std::wstring& text, bool question)> message;
        std::function<void(const std::wstring& title, const std::wstring& text)> popupTip;
        std::function<bool()> generation7;
        std::function<int(int id)> setting;
        std::function<void(int id, int value)> writeSetting;
        // The server's alarm types: (code, name).
        std::function<std::vector<std::pair<int, std::wstring>>()> serverAlarmTypes;
    };
    static Environment DefaultEnvironment();

    CDlgRecSearchCondition(wxWindow* parent, Environment environment = DefaultEnvironment());
    ~CDlgRecSearchCondition() override;

    void SetSearchDevice(int vehicleId, int channel);
    // Two editions place the controls from the window-position file
    // ("IDD_DLG_REC_SEARCH_CONDITION", key = control id) after every layout.
    void SetControlsFromFile(bool fromFile);
    // Moves each control the file lists to its rectangle; the others stay.
    void LoadControlPositions();
    // One edition draws its group boxes as header strips under a title
    // band, another draws the class radios' texts itself.
    void SetEditionLook(rec_page::PageEdition edition);
    // Fills the conditions from elsewhere and presses search when the vehicle exists.
    void SearchFor(const wxDateTime& begin, const wxDateTime& end, const std::wstring& vehicleName);
    void FillLocationList();
    void UpdateLogLocation();
    void RefreshLocationList();
    void FillServerAlarmTypes();
    void LoadDevice();
    // The search button, as if pressed.
    void OnSearchButton();
    bool IsSearching() const { return m_search != nullptr; }
    bool IsInspectionRunning() const { return m_inspection.IsRunning(); }
    const CInspectionCycle& Inspection() const { return m_inspection; }
    // Day of the validated search.
    void GetSearchDate(int& year, int& month, int& day) const;
    wxRect GetDeviceBoxRect() const;

    // Controls, for the page's layout and the tests.
    wxChoice* GetLocationChoice() const { return m_location; }
    // Index of an entry of the location list by its item data; -1 when absent.
    int FindLocationIndex(uint32_t itemData) const;
    wxChoice* GetDeviceAlarmChoice() const { return m_deviceAlarms; }
    wxButton* GetSearchButton() const { return m_searchButton; }
    wxTextCtrl* GetVehicleText() const { return m_vehicleText; }
    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxTimePickerCtrl* GetBeginPicker() const { return m_begin; }
    wxTimePickerCtrl* GetEndPicker() const { return m_end; }
    wxRadioButton* GetClassRadio(int fileClass) const;
    wxCheckBox* GetInspectionCheck() const { return m_inspectionCheck; }
    wxStaticText* GetInspectionLabel() const { return m_inspectionLabel; }
    const std::string& GetDeviceIdno() const { return m_deviceIdno; }
    int GetVehicleId() const { return m_vehicleId; }
    int GetChannel() const { return m_channel; }
    int GetFileClass() const { return m_fileClass; }

protected:
    void OnTimerTick(uint32_t id) override;

private:
    void CreateControls();
    void LayoutControls();
    void OnSize(wxSizeEvent& event);
    void OnPaintEditionLook(wxPaintEvent& event);
    void OnClassRadio(int fileClass);
    void OnCompanyRadio(bool byCompany);
    void OnChoose();
    void OnInspectionToggle();
    // Seconds between inspected vehicles, clamped to 5..999 and written back.
    int InspectionSeconds(int step = 0);
    void ShowAlarmControls();
    void FillDeviceAlarms(const rec_model::VehicleView& vehicle);
    void UpdateDeviceText();
    void UpdateInspectionLabel();
    void UpdateSearchButtonText();
    void EnableControls(bool enable);
    bool ValidateConditions();
    void StartSearch();
    void StopSearch();
    int GetSelectedAlarmCode() const;
    uint32_t SelectedLocationItem() const;
    void OnSearchState(int kind, int value);
    void OnSearchFile(std::unique_ptr<_tagGPSFile> file);
    int SendToPage(uint32_t message, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&& payload = {});
    std::wstring Text(int id) const;

    Environment m_env;
    // Conditions.
    bool m_controlsFromFile = false;
    rec_page::PageEdition m_look = rec_page::PageEdition::kPlain;
    int m_vehicleId = 0;
    int m_channel = -1;
    std::string m_deviceIdno;
    int m_searchLocation = 0;
    int m_fileType = 0;
    int m_fileClass = -1;
    int m_alarmCode = 0;
    int m_searchYear = 0, m_searchMonth = 0, m_searchDay = 0;
    int m_beginSecond = 0, m_endSecond = 0;
    bool m_byCompany = false;
    int m_companyId = 0;
    CInspectionCycle m_inspection;
    std::unique_ptr<IRecSearch> m_search;
    std::vector<uint32_t> m_locationItems;
    std::vector<int> m_deviceAlarmCodes;
    std::vector<int> m_serverAlarmCodes;

    wxRadioButton* m_byDevice = nullptr;
    wxRadioButton* m_byCompanyRadio = nullptr;
    wxTextCtrl* m_vehicleText = nullptr;
    wxButton* m_choose = nullptr;
    wxDatePickerCtrl* m_date = nullptr;
    wxTimePickerCtrl* m_begin = nullptr;
    wxTimePickerCtrl* m_end = nullptr;
    wxChoice* m_location = nullptr;
    wxRadioButton* m_classRadios[3] = {};  // normal, alarm, all
    wxChoice* m_deviceAlarms = nullptr;
    wxChoice* m_serverAlarms = nullptr;
    wxCheckBox* m_inspectionCheck = nullptr;
    wxTextCtrl* m_inspectionTime = nullptr;
    CPollingSpin* m_inspectionSpin = nullptr;
    wxStaticText* m_inspectionLabel = nullptr;
    wxButton* m_searchButton = nullptr;
    wxStaticBox* m_boxes[5] = {};  // device, time, class, location, alarm
    wxStaticText* m_labels[3] = {}; // date, begin, end
    wxStaticText* m_timeLabel = nullptr;
};
