#pragma once
// The left column of the track page: the operator picks a vehicle and a time
// range, sets the distance filter and the parking interval, runs the track
// query, plays the track on the map (normal or fast), clears, exports, keeps
// it as a map line and opens saved track files. It owns the query and drives
// the track playback data. Main thread, except OnTrackData, OnTrackCount and
// OnTrackDevCount, which the query calls on its own thread; they touch no
// window and tell the pane by posting (0x1627).
//
// Its look follows the edition: the colour manager's ground with the static
// texts on UI colour 3; edition 12 header strips in place of the group
// boxes; edition 18 a dark ground with white texts. In both editions the
// controls stand where the window-position file says, the player buttons
// in a row of their own below the position slider.
//
// The track page and the info pane are reached by posting to the target ids
// given with SetPageTarget and SetInfoTarget; a post that finds no target is
// reported by the message layer.
#include "platform/win_types.h"
#include "controls/window/message_window.h"
#include "tarvenor/track/control/track_control_rules.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/panel.h>

class CDlgDevCombobox;
class CProSliderCtrl;
class CTrackSearch;
struct TrackCountRecord;
struct TrackDevCountEntry;
struct TrackPointRecord;
class CCxButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxRadioButton;
class CSliderCtrl;
class wxStaticBox;
class CTransparentStatic;
class wxTextCtrl;
class wxTimePickerCtrl;
class wxDateTime;

class CDlgPaneTrackBackControl : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 285 };
    enum {
        IDC_GROUP_DEVICE = 1249,
        IDC_VEHICLE_NAME = 1133,
        IDC_GROUP_TIME = 1250,
        IDC_LABEL_BEGIN = 1323,
        IDC_LABEL_END = 1070,
        IDC_BEGIN_DATE = 1326,
        IDC_BEGIN_TIME = 1325,
        IDC_END_DATE = 1327,
        IDC_END_TIME = 1324,
        IDC_GROUP_POSITION = 1251,
        IDC_LABEL_DISTANCE = 1312,
        IDC_DISTANCE = 1313,
        IDC_DISTANCE_UNIT = 1318,
        IDC_LABEL_PARKING = 1316,
        IDC_PARKING = 1000,
        IDC_PARKING_UNIT = 1319,
        IDC_LABEL_MILEAGE = 1322,
        IDC_MILEAGE = 1003,
        IDC_GROUP_MODE = 1368,
        IDC_NORMAL = 1366,
        IDC_FAST = 1367,
        IDC_GROUP_SHOW = 1369,
        IDC_TIME_OPTION = 1410,
        IDC_SPEED_OPTION = 1298,
        IDC_LABEL_SPEED = 1364,
        IDC_SPEED = 1406,
        IDC_LABEL_POSITION = 1330,
        IDC_POSITION = 1407,
        IDC_PLAY = 1135,
        IDC_STOP = 1062,
        IDC_CLEAR = 1005,
        IDC_EXPORT = 1230,
        IDC_MAP_LINE = 1004,
        IDC_SAVED_TRACKS = 1089,
        IDC_SEARCH = 1014,
    };
    // Timers: 0 normal play (1 and 2 step too).
    static constexpr uint32_t kTimerPlay = 0;
    static constexpr uint32_t kTimerFast = 2;

    // Vehicle facts the pane needs, read from the model.
    struct VehicleFacts {
        bool exists = false;
        int id = -1;
        std::wstring name;        // string property 1
        std::wstring mainDevice;  // string property 2
        std::wstring pickerText;  // string property 23
    };
    // The file chooser's answer.
    struct ChosenFile {
        bool ok = false;
        std::wstring fileName;
    };
    // What the pane asks of the rest of the program; tests replace parts.
    struct Environment {
        std::function<VehicleFacts(int vehicleId)> vehicle;
        // Vehicle by its number (generation 7) or owning the device with this id or number.
        std::function<int(const std::string& number)> vehicleByNumber;
        std::function<int(int deviceId)> vehicleOwningDeviceId;
        std::function<int(const std::string& deviceNumber)> vehicleOwningDevice;
        std::function<bool()> generation7;
        // Edition bits (15: one vehicle by its own id).
        std::function<bool(int bit)> isEdition;
        // The edition hooks' playback step (edition 16).
        track_control::EditionTrackStep trackStep;
        std::function<int(int id)> setting;
        std::function<std::wstring(int id)> text;
        std::function<std::wstring(int code)> errorText;
        // Message boxes: notice, and a question answered 1 yes, 0 no, 2 cancel.
        std::function<void(const std::wstring& text)> notice;
        std::function<int(const std::wstring& text, bool withCancel)> question;
        std::function<ChosenFile()> chooseTrackFile;
        // The map line: the marker dialog on the record, then storing it; false when cancelled.
        std::function<bool(const track_control::MapLine& line)> keepMapLine;
        // The validity-analysis pane: whether the play button is enabled.
        std::function<void(bool playEnabled)> playEnabledSink;
        // Edition 18's grey sub-edition (else its blue).
        std::function<bool()> subEdition0;
        // The window-position file of editions 12 and 18.
        std::function<std::string()> winPosFile;
    };
    static Environment DefaultEnvironment();

    explicit CDlgPaneTrackBackControl(wxWindow* parent, Environment environment = DefaultEnvironment());
    ~CDlgPaneTrackBackControl() override;

    // Where the pane posts: the track page (0x1607) and the info pane (0x1602..0x1611).
    void SetPageTarget(wnd::TargetId page) { m_pageTarget = page; }
    void SetInfoTarget(wnd::TargetId info);
    // The track page's map pane (the kept map line reaches it as the track map).
    void SetTrackMapTarget(wnd::TargetId map) { m_trackMapTarget = map; }
    // The validity-analysis pane: told after every button refresh whether play is on.
    void SetPlayEnabledSink(std::function<void(bool playEnabled)> sink);
    // The distance label's unit for speed unit 0, 1 or 2 (setting 31: km,
    // mile, nautical mile); other values change nothing.
    void SetSpeedUnit(int speedUnit);
    // The pane's colours taken again from the UI colours, after the colour
    // page changed them.
    void ApplyUiColours();

    // From the device tree's track command.
    void SelectVehicle(int vehicleId);
    // From the fence and record searches: the picker's text and both date-times.
    void SetQueryForm(const std::wstring& vehicleText, const SYSTEMTIME& begin, const SYSTEMTIME& end);
    // Stops a running query and clears the track.
    void StopQueryAndClear();
    // The search button (1014).
    void Query();
    // Also used by the track page for vehicle tasks.
    void StartQuery(int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end);

    // Query thread: a position, the announced count, the per-device counts.
    void OnTrackData(const TrackPointRecord& record);
    void OnTrackCount(const TrackCountRecord& count);
    void OnTrackDevCount(const std::vector<TrackDevCountEntry>& entries);

    // Buttons and actions, as the operator's clicks run them.
    void OnPlayPause();
    void OnStopButton();
    void OnClearButton();
    void OnExportButton();
    void OnMapLineButton();
    void OnSavedTracks();
    void OnModeRadio(int mode);
    void OnSpeedSlider(int position);
    void OnPositionSlider(int position);
    void OnTimeOption();
    void OnSpeedOption();

    // State, for the page and the tests.
    bool IsQueryRunning() const;
    int GetPlayState() const;
    int GetPlayMode() const;
    int GetExpectedPoints() const { return m_expected.load(); }
    int GetQueryVehicleId() const { return m_queryVehicleId; }
    int GetTimerInterval() const { return m_interval; }
    bool IsQueryFinished() const { return m_queryFinished; }
    const track_control::ButtonStates& GetButtonStates() const { return m_buttons; }
    track_control::PaneLook GetLook() const { return m_look; }
    const track_control::PaneColours& GetColours() const { return m_colours; }
    CTrackSearch* GetTrackSearch() const { return m_search.get(); }

    // Controls, for the page's layout and the tests.
    CDlgDevCombobox* GetVehiclePicker() const { return m_picker; }
    wxButton* GetSearchButton() const { return m_searchButton; }
    wxButton* GetSavedTracksButton() const { return m_savedButton; }
    CCxButton* GetImageButton(int id) const;
    // Group boxes: device, time, position, mode, show.
    wxStaticBox* GetGroupBox(int index) const { return index >= 0 && index < 5 ? m_boxes[index] : nullptr; }
    wxChoice* GetDistanceChoice() const { return m_distance; }
    wxTextCtrl* GetParkingEdit() const { return m_parking; }
    wxTextCtrl* GetMileageEdit() const { return m_mileage; }
    wxTextCtrl* GetVehicleNameEdit() const { return m_vehicleName; }
    wxRadioButton* GetNormalRadio() const { return m_normal; }
    wxRadioButton* GetFastRadio() const { return m_fast; }
    wxCheckBox* GetTimeOption() const { return m_timeOption; }
    wxCheckBox* GetSpeedOption() const { return m_speedOption; }
    CSliderCtrl* GetSpeedSlider() const { return m_speed; }
    CProSliderCtrl* GetPositionSlider() const { return m_position; }
    wxDatePickerCtrl* GetBeginDate() const { return m_beginDate; }
    wxTimePickerCtrl* GetBeginTime() const { return m_beginTime; }
    wxDatePickerCtrl* GetEndDate() const { return m_endDate; }
    wxTimePickerCtrl* GetEndTime() const { return m_endTime; }

protected:
    void OnTimerTick(uint32_t id) override;

private:
    void CreateControls();
    void ApplyLook();
    void ApplyColours();
    track_control::PaneColours PaneColoursNow() const;
    void LayoutControls();
    void PlaceFromFile();
    void OnPaint(wxPaintEvent& event);
    void SetButtonPictures(CCxButton* button, int id, int playState);
    void OnQueryResult(int kind, int code);
    void OnProgress(int percentage);
    void ClearTrack();
    void ClearTrackData();
    void StartPlayback();
    void Play();
    void FastPlay();
    void TimerStep();
    void StartPlayTimer();
    void Pause();
    void StopPlayback();
    void RefreshButtons();
    void PostPage(uint32_t msg, WPARAM wParam = 0);
    void PostInfo(uint32_t msg, WPARAM wParam = 0);
    void ReadQueryDateTimes(SYSTEMTIME& begin, SYSTEMTIME& end) const;
    std::wstring Text(int id) const;

    class QuerySink;

    Environment m_env;
    std::unique_ptr<QuerySink> m_sink;
    std::unique_ptr<CTrackSearch> m_search;
    std::recursive_mutex m_clearLock; // held while the track data is cleared
    std::atomic<int> m_expected{0};   // expected points; shared with the query thread
    std::atomic<int> m_shownProgress{-1}; // percentage last posted from the query thread
    std::atomic<bool> m_generation7{false}; // of the running query
    int m_queryVehicleId = -1;
    int m_interval = 200;
    uint32_t m_lastStepTick = 0;
    bool m_stoppedByOperator = false;
    bool m_queryFinished = false;
    bool m_speedConfirmed = false;
    track_control::ButtonStates m_buttons;
    track_control::PaneLook m_look = track_control::PaneLook::kPlain;
    track_control::PaneColours m_colours;
    int m_shownPlayPictures = -1; // play state whose pictures the play button shows

    wnd::TargetId m_pageTarget = wnd::kNoTarget;
    wnd::TargetId m_infoTarget = wnd::kNoTarget;
    wnd::TargetId m_trackMapTarget = wnd::kNoTarget;

    CDlgDevCombobox* m_picker = nullptr;
    wxTextCtrl* m_vehicleName = nullptr;
    wxDatePickerCtrl* m_beginDate = nullptr;
    wxTimePickerCtrl* m_beginTime = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    wxChoice* m_distance = nullptr;
    CTransparentStatic* m_distanceUnit = nullptr;
    wxTextCtrl* m_parking = nullptr;
    wxTextCtrl* m_mileage = nullptr;
    wxRadioButton* m_normal = nullptr;
    wxRadioButton* m_fast = nullptr;
    wxCheckBox* m_timeOption = nullptr;
    wxCheckBox* m_speedOption = nullptr;
    CSliderCtrl* m_speed = nullptr;
    CProSliderCtrl* m_position = nullptr;
    CCxButton* m_play = nullptr;
    CCxButton* m_stop = nullptr;
    CCxButton* m_clear = nullptr;
    CCxButton* m_export = nullptr;
    CCxButton* m_mapLine = nullptr;
    wxButton* m_savedButton = nullptr;
    wxButton* m_searchButton = nullptr;
    wxStaticBox* m_boxes[5] = {}; // device, time, position, mode, show
    CTransparentStatic* m_labels[8] = {};
};
