// The track page's control pane.
#include "tarvenor/track/control/dlg_pane_track_back_control.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/inputs/transparent_static.h"
#include "controls/layout/native_fit.h"
#include "controls/layout/winpos_apply.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/theme/header_strip.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_events.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/child_dialog_keys.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/dlg_gps_record.h"
#include "tarvenor/track/query/track_dev_counts.h"
#include "tarvenor/track/query/track_query_sink.h"
#include "tarvenor/track/query/track_search.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace track_control_pane {

using namespace track_control;

// Language texts.
constexpr int kTcTextDevice = 39685, kTcTextTime = 20001, kTcTextBegin = 84000, kTcTextEnd = 84001;
constexpr int kTcTextPosition = 39670, kTcTextDistance = 39663, kTcTextParking = 39661, kTcTextMinutes = 39662;
constexpr int kTcTextMileage = 39631, kTcTextMode = 39511, kTcTextNormal = 39646, kTcTextFast = 39647;
constexpr int kTcTextShow = 39671, kTcTextTimeOption = 82000, kTcTextSpeed = 20007, kTcTextPlayPos = 27109;
constexpr int kTcTipPlay = 39605, kTcTipPause = 39606, kTcTipStop = 39608, kTcTipClear = 39609;
constexpr int kTcTipExport = 35016, kTcTipMapLine = 69414, kTcTextSaved = 27015, kTcTextSearch = 27009;
constexpr int kTcTextStopSearch = 25031, kTcTextNoVehicle = 27094, kTcTextBadRange = 27029;
constexpr int kTcTextQueryFailed = 39620, kTcTextNoPoints = 39621, kTcTextConfirmClear = 39622;
constexpr int kTcTextNothing = 39669, kTcTextOptions = 31126;

// Vehicle properties.
constexpr int kVehiIntId = 1;
constexpr int kVehiStrName = 1, kVehiStrMainDevice = 2, kVehiStrPickerText = 23;

// Width of the fixed name and device fields. ReadField stops there, so a field filled to the end
// without a terminator is read correctly.
constexpr size_t kTextField = 32;
// Period of the playback timer at most; the steps follow the tick clock.
constexpr int kPlayPollMs = 20;

std::string ReadField(const void* base, size_t offset, size_t width)
{
    const char* text = static_cast<const char*>(base) + offset;
    return std::string(text, strnlen(text, width));
}

// Copies at most 31 characters of a field into a 32-byte text.
void CopyField(char* out, const void* base, size_t offset)
{
    const std::string text = ReadField(base, offset, kTextField);
    const size_t n = std::min<size_t>(text.size(), kTextField - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

SYSTEMTIME ToSystemTime(const wxDateTime& date, int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(date.GetYear());
    t.wMonth = static_cast<uint16_t>(date.GetMonth() + 1);
    // wxDateTime counts months from 0 and SYSTEMTIME from 1, hence the + 1; SetQueryForm takes it
    // off again on the way back to the pickers.
    t.wDay = static_cast<uint16_t>(date.GetDay());
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// Turns a time into a single number for comparing. The factors 13 and 32 exceed the largest month
// and day, so a later time gets a larger key. Differences between keys are not seconds, because a
// month counts as 32 days.
long long SortKey(const SYSTEMTIME& t)
{
    return ((((static_cast<long long>(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) * 60 + t.wMinute) * 60 +
           t.wSecond;
}

CConfigPelquinINI* TrackControlSettings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

// A zero handle gives facts with exists false, which is how callers learn that the vehicle is
// unknown. No property is read in that case.
CDlgPaneTrackBackControl::VehicleFacts FactsOf(long vehicle)
{
    CDlgPaneTrackBackControl::VehicleFacts facts;
    if (!vehicle)
        return facts;
    facts.exists = true;
    facts.id = COMMONVEHICLE_GetDevInt(vehicle, kVehiIntId);
    facts.name = COMMONVEHICLE_GetDevStr(vehicle, kVehiStrName);
    facts.mainDevice = COMMONVEHICLE_GetDevStr(vehicle, kVehiStrMainDevice);
    facts.pickerText = COMMONVEHICLE_GetDevStr(vehicle, kVehiStrPickerText);
    return facts;
}

// The static texts draw on the pane's brush.
constexpr int kTcStaticBrushColour = 3;
// The player buttons stand this far apart, and below the position slider.
constexpr int kTcButtonGap = 6;

const wchar_t* FallbackSymbolOf(int id, int playState)
{
    switch (id) {
    case CDlgPaneTrackBackControl::IDC_PLAY: return playState == kPlaying ? L"\u2016" : L"\u25B6";
    case CDlgPaneTrackBackControl::IDC_STOP: return L"\u25A0";
    case CDlgPaneTrackBackControl::IDC_CLEAR: return L"\u2715";
    case CDlgPaneTrackBackControl::IDC_EXPORT: return L"\u2193";
    default: return L"\u223F";
    }
}

int IdOf(long vehicle) { return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, kVehiIntId) : -1; }

// The default map line: the marker editor on a new line record, then both
// maps, the model and the marker list.
bool KeepMapLineInModel(const MapLine& line)
{
    // The editor comes before the drawing and storing: when it is declined nothing has reached the
    // maps or the model yet, so there is nothing to undo. The guard lives to the end of the
    // function, as long as the marker itself.
    _tagGPSMapMarkerEx marker{};
    MapMarkerTextsGuard texts(marker);
    mappane::MakeLineMarker(platform::Utf8ToWide(line.longitudes), platform::Utf8ToWide(line.latitudes),
                   platform::Utf8ToWide(line.color), marker);
    if (!GetMapPaneActions().EditMarker(marker))
        return false;
    // The marker is a local whose address travels in the message, so it has to be handled before
    // this function returns; hence Send and not Post. A map pane that is not open is skipped.
    for (const int mode : {mappane::kModeRealtime, mappane::kModeTrack})
        if (CDlgPaneMap* pane = CDlgPaneMap::FindPane(mode))
            wnd::Send(pane->GetTargetId(), mappane::UM_MAP_COMMAND, mappane::kCmdDrawMarker,
                      reinterpret_cast<LPARAM>(&marker));
    CStaticObject<CVMgrMyMapInfomation>::GetInstance()->AddMapMarkerEx(marker);
    GetMapPaneActions().MarkerAdded(marker, false);
    return true;
}

} // namespace track_control_pane

// Hands the query thread's records to the pane.
class CDlgPaneTrackBackControl::QuerySink : public ITrackQuerySink {
public:
    // These calls come on the query thread. The pane must outlive the search, which its destructor
    // ensures by stopping the search first.
    explicit QuerySink(CDlgPaneTrackBackControl& pane) : m_pane(pane) {}
    void OnTrackData(const TrackPointRecord& record) override { m_pane.OnTrackData(record); }
    void OnTrackCount(const TrackCountRecord& count) override { m_pane.OnTrackCount(count); }
    void OnTrackDevCount(const std::vector<TrackDevCountEntry>& entries) override { m_pane.OnTrackDevCount(entries); }

private:
    CDlgPaneTrackBackControl& m_pane;
};

using namespace track_control_pane;
using namespace track_control;

CDlgPaneTrackBackControl::Environment CDlgPaneTrackBackControl::DefaultEnvironment()
{
    // The entries are the pane's way to the global managers, so another Environment can stand in
    // for them. An entry left unset is tolerated where the pane calls it: a missing text function
    // gives an empty string, a missing vehicle lookup gives facts with exists false.
    Environment env;
    env.vehicle = [](int id) { return FactsOf(COMMONMGRVEHI_FindDvsDeviceByID(id)); };
    env.vehicleByNumber = [](const std::string& number) {
        return IdOf(COMMONMGRVEHI_FindDvsDeviceByIDNO(number.c_str()));
    };
    env.vehicleOwningDeviceId = [](int deviceId) { return IdOf(COMMONMGRVEHI_FindVechicleFromDevID(deviceId)); };
    env.vehicleOwningDevice = [](const std::string& device) {
        return IdOf(COMMONMGRVEHI_FindVehicleFromDev(device.c_str()));
    };
    env.generation7 = [] { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); };
    env.isEdition = [](int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; };
    env.trackStep = [](int speed, int& step) { return CVersionForUndefine::GetInstance()->GetTrackStep(speed, step) != 0; };
    env.setting = [](int id) { return TrackControlSettings()->ReadIniInt(id); };
    env.text = [](int id) { return CLanguage::GetInstance()->GetString(id); };
    env.errorText = [](int code) { return IDIRErrorString(code); };
    env.notice = [](const std::wstring& text) { ShowMsgTip(text, L"", kMsgTipNotice); };
    env.question = [](const std::wstring& text, bool) { return ShowMsgTip(text, L"", kMsgTipQuestion) == 1 ? 1 : 0; };
    env.chooseTrackFile = [] {
        ChosenFile chosen;
        CDlgGPSRecord chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        if (RunModal(chooser) == IDOK) {
            chosen.ok = true;
            chosen.fileName = chooser.GetFileName();
        }
        return chosen;
    };
    env.keepMapLine = &KeepMapLineInModel;
    env.subEdition0 = [] { return CStaticObject<CVersionsMgr>::GetInstance()->GetSubVersionValue() == 0; };
    env.winPosFile = [] { return WinPosFilePath(); };
    return env;
}

// The order matters. The sink exists before the search is given it, the look and colours are set
// before CreateControls, which builds the picker with the brush and lays out by the look, and the
// interval is read from the speed slider once that exists.
CDlgPaneTrackBackControl::CDlgPaneTrackBackControl(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment)),
      m_sink(std::make_unique<QuerySink>(*this)), m_search(std::make_unique<CTrackSearch>())
{
    m_search->SetUser(m_sink.get(), GetTargetId());
    const auto edition = [this](int bit) { return m_env.isEdition && m_env.isEdition(bit); };
    m_look = PaneLookOf(edition(12), edition(18));
    m_colours = PaneColoursNow();
    CreateControls();
    PassEscapeAndEnter(this);

    // Results and progress arrive as messages, so the controls are touched on the pane's own
    // thread and not on the query thread.
    OnMessage(UM_TRACK_QUERY_RESULT, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnQueryResult(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_QUERY_PROGRESS, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnProgress(static_cast<int>(wParam));
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_SHOW_POINT, [](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        GetTrackPlayData().ShowPointMarker(static_cast<int>(wParam));
        return LRESULT(0);
    });
    // Posted at the end of a query when auto play is set. A paused playback is resumed and a
    // stopped one is started, through the same branches as the play button; one already playing is
    // left alone, since OnPlayPause would pause it.
    OnMessage(UM_TRACK_AUTO_PLAY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (GetPlayState() != kPlaying) {
            PostPage(UM_TRACK_LOADING, 0);
            OnPlayPause();
        }
        return LRESULT(0);
    });
    const auto picked = [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        m_queryVehicleId = static_cast<int>(wParam);
        return LRESULT(0);
    };
    OnMessage(UM_PICK_VEHICLE, picked);
    OnMessage(UM_PICK_VEHICLE_FOCUS, picked);
    // Query and StopQueryAndClear post this instead of calling Stop themselves, so Stop runs after
    // they have returned.
    OnMessage(UM_TRACK_STOP_QUERY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_search->Stop();
        RefreshButtons();
        return LRESULT(0);
    });
    OnMessage(trackbar::WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        const uint32_t code = static_cast<uint32_t>(wParam) & 0xFFFFu;
        if (code == trackbar::TB_ENDTRACK)
            return LRESULT(0);
        if (m_speed && static_cast<wnd::TargetId>(lParam) == m_speed->GetTargetId())
            OnSpeedSlider(m_speed->GetPos());
        else if (m_position && static_cast<wnd::TargetId>(lParam) == m_position->GetTargetId())
            OnPositionSlider(m_position->GetPos());
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutControls();
    });

    GetTrackPlayData().SetPaneTargets(m_infoTarget, GetTargetId());
    m_interval = PlayInterval(m_speed->GetPos(), m_env.trackStep);
    RefreshButtons();
}

// Tears down in dependency order: the query first, then the timers, then the shared play data that
// outlives the pane. The map tracks go before the points are cleared, and the pane's targets are
// taken out afterwards so that the play data keeps no address of a pane that is gone.
CDlgPaneTrackBackControl::~CDlgPaneTrackBackControl()
{
    // The query thread ends inside Stop, so no callback reaches the pane after it.
    m_search->Stop();
    m_search->Close();
    KillTimer(kTimerPlay);
    KillTimer(kTimerFast);
    CTrackPlayData& data = GetTrackPlayData();
    data.SetPlayState(kStopped);
    data.SetCurrentIndex(0);
    data.DeleteMapTracks();
    {
        std::lock_guard<std::recursive_mutex> lock(m_clearLock);
        data.Clear();
    }
    data.SetPaneTargets(wnd::kNoTarget, wnd::kNoTarget);
    if (m_picker) {
        m_picker->Destroy();
        m_picker = nullptr;
    }
}

std::wstring CDlgPaneTrackBackControl::Text(int id) const { return m_env.text ? m_env.text(id) : std::wstring(); }

void CDlgPaneTrackBackControl::SetInfoTarget(wnd::TargetId info)
{
    m_infoTarget = info;
    GetTrackPlayData().SetPaneTargets(m_infoTarget, GetTargetId());
}

void CDlgPaneTrackBackControl::SetPlayEnabledSink(std::function<void(bool playEnabled)> sink)
{
    // The sink is told the current state at once, so a caller that registers late does not wait
    // for the next RefreshButtons.
    m_env.playEnabledSink = std::move(sink);
    if (m_env.playEnabledSink)
        m_env.playEnabledSink(m_buttons.play);
}

void CDlgPaneTrackBackControl::CreateControls()
{
    m_boxes[0] = new wxStaticBox(this, IDC_GROUP_DEVICE, Text(kTcTextDevice));
    m_boxes[1] = new wxStaticBox(this, IDC_GROUP_TIME, Text(kTcTextTime));
    m_boxes[2] = new wxStaticBox(this, IDC_GROUP_POSITION, Text(kTcTextPosition));
    m_boxes[3] = new wxStaticBox(this, IDC_GROUP_MODE, Text(kTcTextMode));
    m_boxes[4] = new wxStaticBox(this, IDC_GROUP_SHOW, Text(kTcTextShow));

    m_picker = new CDlgDevCombobox(this, m_colours.brush);
    m_vehicleName = new wxTextCtrl(this, IDC_VEHICLE_NAME);
    m_vehicleName->Hide();

    m_labels[0] = new CTransparentStatic(this, IDC_LABEL_BEGIN, Text(kTcTextBegin));
    m_labels[1] = new CTransparentStatic(this, IDC_LABEL_END, Text(kTcTextEnd));
    m_beginDate = new wxDatePickerCtrl(this, IDC_BEGIN_DATE, wxDateTime::Today());
    m_beginTime = new wxTimePickerCtrl(this, IDC_BEGIN_TIME);
    // The default range is the whole of today, from 0:00:00 to 23:59:59, so a query started
    // without touching the pickers passes the begin-before-end check.
    m_beginTime->SetTime(0, 0, 0);
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE, wxDateTime::Today());
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME);
    m_endTime->SetTime(23, 59, 59);

    const int speedUnit = m_env.setting ? m_env.setting(INI_ID_SPEEDUNIT) : 0;
    m_labels[2] = new CTransparentStatic(this, IDC_LABEL_DISTANCE, Text(kTcTextDistance));
    m_distance = new wxChoice(this, IDC_DISTANCE);
    for (const DistanceItem& item : DistanceItems())
        m_distance->Append(item.label);
    m_distance->SetSelection(0);
    m_distanceUnit = new CTransparentStatic(this, IDC_DISTANCE_UNIT, Text(DistanceUnitTextId(speedUnit)));
    m_labels[3] = new CTransparentStatic(this, IDC_LABEL_PARKING, Text(kTcTextParking));
    m_parking = new wxTextCtrl(this, IDC_PARKING, L"3");
    m_parking->SetMaxLength(4);
    m_labels[4] = new CTransparentStatic(this, IDC_PARKING_UNIT, Text(kTcTextMinutes));
    m_labels[5] = new CTransparentStatic(this, IDC_LABEL_MILEAGE, Text(kTcTextMileage));
    m_mileage = new wxTextCtrl(this, IDC_MILEAGE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);

    m_normal = new wxRadioButton(this, IDC_NORMAL, Text(kTcTextNormal), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_fast = new wxRadioButton(this, IDC_FAST, Text(kTcTextFast));
    m_normal->SetValue(true);
    m_timeOption = new wxCheckBox(this, IDC_TIME_OPTION, Text(kTcTextTimeOption));
    // Created and bound but hidden. RefreshButtons and the option handlers still use it, so it may
    // not be left null.
    m_speedOption = new wxCheckBox(this, IDC_SPEED_OPTION, Text(kTcTextSpeed));
    m_speedOption->Hide();
    m_labels[6] = new CTransparentStatic(this, IDC_LABEL_SPEED, Text(kTcTextSpeed));
    m_speed = new CSliderCtrl(this, IDC_SPEED);
    m_speed->SetRange(1, 10);
    m_speed->SetPos(5);
    m_labels[7] = new CTransparentStatic(this, IDC_LABEL_POSITION, Text(kTcTextPlayPos));
    m_position = new CProSliderCtrl(this, IDC_POSITION);
    // Empty until Play sets the range from the expected number of points; the progress shown on
    // the same control runs separately from 0 to 100.
    m_position->SetRange(0, 0);
    m_position->SetProgressRange(0, 100);

    // One handler serves the five picture buttons and chooses by the captured id. A new button
    // needs its own case here, and also in GetImageButton.
    auto imageButton = [this](int id, int tip) {
        auto* button = new CCxButton(this, id);
        SetButtonPictures(button, id, kStopped);
        button->SetToolTip(Text(tip));
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case IDC_PLAY: OnPlayPause(); break;
            case IDC_STOP: OnStopButton(); break;
            case IDC_CLEAR: OnClearButton(); break;
            case IDC_EXPORT: OnExportButton(); break;
            case IDC_MAP_LINE: OnMapLineButton(); break;
            default: break;
            }
        });
        return button;
    };
    m_play = imageButton(IDC_PLAY, kTcTipPlay);
    // Matches the stopped pictures that imageButton has just loaded. RefreshButtons compares with
    // it and would otherwise miss or repeat a change of pictures.
    m_shownPlayPictures = kStopped;
    m_stop = imageButton(IDC_STOP, kTcTipStop);
    m_clear = imageButton(IDC_CLEAR, kTcTipClear);
    m_export = imageButton(IDC_EXPORT, kTcTipExport);
    m_mapLine = imageButton(IDC_MAP_LINE, kTcTipMapLine);
    m_savedButton = new wxButton(this, IDC_SAVED_TRACKS, Text(kTcTextSaved));
    m_searchButton = new wxButton(this, IDC_SEARCH, Text(kTcTextSearch));

    m_savedButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSavedTracks(); });
    m_searchButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Query(); });
    m_normal->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeRadio(kModeNormal); });
    m_fast->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeRadio(kModeFast); });
    m_timeOption->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTimeOption(); });
    m_speedOption->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSpeedOption(); });
    ApplyLook();
    LayoutControls();
}

// Loads a button's pictures by id and state; the over picture also serves as the third image. An
// id without a picture name leaves the button untouched. A name whose file does not load leads to
// the text symbol below, which is why the button is asked for its image after SetImages.
void CDlgPaneTrackBackControl::SetButtonPictures(CCxButton* button, int id, int playState)
{
    const ButtonPictures pictures = PicturesOf(id, playState);
    if (!button || !pictures.normal)
        return;
    button->SetImages(SkinImagePath(pictures.normal), SkinImagePath(pictures.over), SkinImagePath(pictures.over));
    const CImgBase* picture = button->GetStateImage(CCxButton::kNormal);
    if (picture && picture->IsLoaded()) {
        button->SetButtonText(wxEmptyString);
        return;
    }
    // A theme without the pictures still shows a button that can be pressed
    // and says what it does.
    if (button->GetSize().x < 4)
        button->SetSize(wxSize(32, 28));
    button->SetButtonText(FallbackSymbolOf(id, playState));
}

void CDlgPaneTrackBackControl::SetSpeedUnit(int speedUnit)
{
    if (speedUnit < 0 || speedUnit > 2 || !m_distanceUnit)
        return;
    m_distanceUnit->SetLabel(Text(DistanceUnitTextId(speedUnit)));
}

track_control::PaneColours CDlgPaneTrackBackControl::PaneColoursNow() const
{
    return ColoursOf(m_look, CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(kTcStaticBrushColour),
                     m_env.subEdition0 && m_env.subEdition0());
}

void CDlgPaneTrackBackControl::ApplyUiColours()
{
    m_colours = PaneColoursNow();
    ApplyColours();
    Refresh();
}

void CDlgPaneTrackBackControl::ApplyLook()
{
    // wxAutoBufferedPaintDC requires the paint background style; OnPaint then fills the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgPaneTrackBackControl::OnPaint, this);
    ApplyColours();
    // The hidden boxes are kept: OnPaint still takes their rectangles and labels to draw the
    // strips, so they must go on being placed and captioned.
    if (m_colours.headerStrips) {
        for (wxStaticBox* box : m_boxes)
            box->Hide();
    }
}

void CDlgPaneTrackBackControl::ApplyColours()
{
    SetBackgroundColour(ToWxColour(m_colours.brush));
    for (CTransparentStatic* label : m_labels)
        label->SetTextColor(m_colours.text);
    m_distanceUnit->SetTextColor(m_colours.text);
    if (m_look == PaneLook::kDark) {
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_normal, m_fast, m_timeOption, m_speedOption})
            control->SetForegroundColour(ToWxColour(m_colours.text));
    }
}

void CDlgPaneTrackBackControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(GetClientSize());
    if (m_colours.managerBackground) {
        CStaticObject<CUIManager>::GetInstance()->DrawPaneTrackBackControl(dc, client);
    } else {
        dc.SetBackground(wxBrush(ToWxColour(m_colours.brush)));
        dc.Clear();
    }
    if (!m_colours.headerStrips)
        return;
    dc.SetFont(GetFont());
    HeaderStripLook strip;
    strip.logoPath = SkinImagePath(kStripLogo);
    strip.titleOffset = kStripLogoGap;
    strip.text = m_colours.text;
    strip.line = m_colours.stripLine;
    for (wxStaticBox* box : m_boxes)
        DrawHeaderStrip(dc, box->GetRect(), box->GetLabel(), client.width, strip);
}

void CDlgPaneTrackBackControl::PlaceFromFile()
{
    const std::string path = m_env.winPosFile ? m_env.winPosFile() : WinPosFilePath();
    const PaneLook look = m_look;
    // The filter limits what the file may move under this look. The picker and the player buttons
    // are placed after it, from the device box and the position slider, so they follow wherever
    // the file put those.
    ApplyListedWinPos(this, kWinPosTrackBackControl, [look](int id) { return PlacedFromFile(look, id); }, path);
    // The picker stays inside its group box, the player buttons in a row
    // below the position slider.
    const wxRect device = m_boxes[0]->GetRect();
    m_picker->SetSize(device.x + 10, device.y + 20, std::max(device.width - 20, 1), m_picker->GetSize().y);
    const wxRect slider = m_position->GetRect();
    int x = slider.x;
    for (CCxButton* button : {m_play, m_stop, m_clear, m_export, m_mapLine}) {
        // GetBottom is the slider's last row, so + 1 leaves it and the gap of 6 follows. For a
        // slider at y 100 with height 26 it is 125, and the buttons stand at 132.
        button->Move(x, slider.GetBottom() + 1 + kTcButtonGap);
        x += button->GetSize().x + kTcButtonGap;
    }
    Refresh();
}

void CDlgPaneTrackBackControl::LayoutControls()
{
    // Below 200 the layout stops shrinking and runs past the pane's edge instead, which keeps the
    // widths computed from inner positive.
    const int width = std::max(GetClientSize().x, 200);
    const int inner = width - 20;
    const int row = 28;
    auto place = [](wxWindow* window, int x, int y, int w, int h) {
        if (window)
            window->SetSize(x, y, std::max(w, 1), std::max(h, 1));
    };
    int y = 4;
    place(m_boxes[0], 4, y, width - 8, 56);
    place(m_picker, 10, y + 20, inner, 26);
    y += 62;
    // Date and time each on a row of their own: the column is narrow. The
    // toolkit's pickers need their height.
    const int pickerRow = kNativePickerHeight + 2;
    place(m_boxes[1], 4, y, width - 8, 4 * pickerRow + 26);
    // As wide as the longer of the two labels, leaving the fields half the row.
    int labelW = 44;
    for (const CTransparentStatic* label : {m_labels[0], m_labels[1]})
        if (label)
            labelW = std::max(labelW, label->GetTextExtent(label->GetLabel()).x + 6);
    // The cap keeps long translations from squeezing the pickers: at the least width of 200, inner
    // is 180, so a label gets at most 90 and the fields keep 90.
    labelW = std::min(labelW, inner / 2);
    const int fieldW2 = inner - labelW;
    const int labelDown = (kNativePickerHeight - 20) / 2;
    place(m_labels[0], 10, y + 20 + labelDown, labelW, 20);
    place(m_beginDate, 10 + labelW, y + 20, fieldW2, kNativePickerHeight);
    place(m_beginTime, 10 + labelW, y + 20 + pickerRow, fieldW2, kNativePickerHeight);
    place(m_labels[1], 10, y + 20 + labelDown + 2 * pickerRow, labelW, 20);
    place(m_endDate, 10 + labelW, y + 20 + 2 * pickerRow, fieldW2, kNativePickerHeight);
    place(m_endTime, 10 + labelW, y + 20 + 3 * pickerRow, fieldW2, kNativePickerHeight);
    y += 4 * pickerRow + 32;
    place(m_boxes[2], 4, y, width - 8, 3 * row + 26);
    const int fieldX = 10 + inner / 2;
    const int fieldW = inner / 4;
    place(m_labels[2], 10, y + 24, inner / 2 - 4, 20);
    place(m_distance, fieldX, y + 20, fieldW, 26);
    place(m_distanceUnit, fieldX + fieldW + 4, y + 24, inner - inner / 2 - fieldW - 4, 20);
    place(m_labels[3], 10, y + 24 + row, inner / 2 - 4, 20);
    place(m_parking, fieldX, y + 20 + row, fieldW, 26);
    place(m_labels[4], fieldX + fieldW + 4, y + 24 + row, inner - inner / 2 - fieldW - 4, 20);
    place(m_labels[5], 10, y + 24 + 2 * row, inner / 2 - 4, 20);
    place(m_mileage, fieldX, y + 20 + 2 * row, inner - inner / 2, 26);
    y += 3 * row + 32;
    place(m_boxes[3], 4, y, width - 8, 48);
    place(m_normal, 10, y + 20, inner / 2 - 4, 22);
    place(m_fast, 10 + inner / 2, y + 20, inner / 2, 22);
    y += 54;
    place(m_boxes[4], 4, y, width - 8, 48);
    place(m_timeOption, 10, y + 20, inner, 22);
    place(m_speedOption, 10 + inner / 2, y + 20, inner / 2, 22);
    y += 54;
    place(m_labels[6], 10, y + 4, 60, 20);
    place(m_speed, 74, y, inner - 64, 26);
    y += row + 2;
    place(m_labels[7], 10, y + 4, 60, 20);
    place(m_position, 74, y, inner - 64, 26);
    y += row + 6;
    int x = 10;
    for (CCxButton* button : {m_play, m_stop, m_clear, m_export, m_mapLine}) {
        const wxSize size = button->GetSize();
        button->Move(x, y);
        x += size.x + kTcButtonGap;
    }
    y += m_play->GetSize().y + 8;
    place(m_savedButton, 10, y, inner / 2 - 4, 28);
    place(m_searchButton, 10 + inner / 2, y, inner / 2, 28);
    // Runs last, because for the other looks the file's places override the plain ones just set.
    // The plain pass is still needed for whatever the file does not name.
    if (m_look != PaneLook::kPlain)
        PlaceFromFile();
}

CCxButton* CDlgPaneTrackBackControl::GetImageButton(int id) const
{
    switch (id) {
    case IDC_PLAY: return m_play;
    case IDC_STOP: return m_stop;
    case IDC_CLEAR: return m_clear;
    case IDC_EXPORT: return m_export;
    case IDC_MAP_LINE: return m_mapLine;
    default: return nullptr;
    }
}

bool CDlgPaneTrackBackControl::IsQueryRunning() const { return m_search->IsRunning() != 0; }
int CDlgPaneTrackBackControl::GetPlayState() const { return GetTrackPlayData().GetPlayState(); }
int CDlgPaneTrackBackControl::GetPlayMode() const { return GetTrackPlayData().GetPlayMode(); }

void CDlgPaneTrackBackControl::PostPage(uint32_t msg, WPARAM wParam) { wnd::Post(m_pageTarget, msg, wParam, 0); }
void CDlgPaneTrackBackControl::PostInfo(uint32_t msg, WPARAM wParam) { wnd::Post(m_infoTarget, msg, wParam, 0); }

// ---- entry points

void CDlgPaneTrackBackControl::SelectVehicle(int vehicleId)
{
    // The single-vehicle edition takes no selection from outside. Otherwise the id is remembered
    // even when the lookup finds no vehicle; the picker and the name field are then left as they
    // were.
    if (m_env.isEdition && m_env.isEdition(kEditionSingleVehicle))
        return;
    m_queryVehicleId = vehicleId;
    const VehicleFacts facts = m_env.vehicle ? m_env.vehicle(vehicleId) : VehicleFacts{};
    if (!facts.exists)
        return;
    m_picker->SetSelectedVehicle(vehicleId);
    m_picker->SetPickedText(facts.pickerText.empty() ? facts.name : facts.pickerText);
    m_picker->ResolveTypedVehicle();
    m_vehicleName->SetValue(facts.name);
}

void CDlgPaneTrackBackControl::SetQueryForm(const std::wstring& vehicleText, const SYSTEMTIME& begin,
                                            const SYSTEMTIME& end)
{
    m_picker->SetPickedText(vehicleText);
    auto date = [](const SYSTEMTIME& t) {
        return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.wDay), static_cast<wxDateTime::Month>(t.wMonth - 1),
                          static_cast<int>(t.wYear), 0, 0, 0, 0);
    };
    m_beginDate->SetValue(date(begin));
    m_endDate->SetValue(date(end));
    m_beginTime->SetTime(begin.wHour, begin.wMinute, begin.wSecond);
    m_endTime->SetTime(end.wHour, end.wMinute, end.wSecond);
    Refresh();
}

void CDlgPaneTrackBackControl::StopQueryAndClear()
{
    if (!IsQueryRunning())
        return;
    // Set before the stop: a failure result that follows from it is then not reported to the
    // operator as an error.
    m_stoppedByOperator = true;
    wnd::Post(GetTargetId(), UM_TRACK_STOP_QUERY);
    PostPage(UM_TRACK_LOADING, 0);
    ClearTrack();
}

void CDlgPaneTrackBackControl::ReadQueryDateTimes(SYSTEMTIME& begin, SYSTEMTIME& end) const
{
    int h = 0, m = 0, s = 0;
    m_beginTime->GetTime(&h, &m, &s);
    begin = ToSystemTime(m_beginDate->GetValue(), h, m, s);
    m_endTime->GetTime(&h, &m, &s);
    end = ToSystemTime(m_endDate->GetValue(), h, m, s);
}

void CDlgPaneTrackBackControl::Query()
{
    if (IsQueryRunning()) {
        m_stoppedByOperator = true;
        m_queryFinished = false;
        wnd::Post(GetTargetId(), UM_TRACK_STOP_QUERY);
        PostPage(UM_TRACK_LOADING, 0);
        ClearTrack();
        return;
    }
    const bool single = m_env.isEdition && m_env.isEdition(kEditionSingleVehicle);
    if (m_picker->GetCombo() == nullptr || m_picker->GetTypedName().empty())
        return;
    const int vehicle = m_picker->ResolveTypedVehicle();
    if (vehicle == -1 || (!single && !(m_env.vehicle && m_env.vehicle(vehicle).exists))) {
        if (m_env.notice)
            m_env.notice(Text(kTcTextNoVehicle));
        return;
    }
    SYSTEMTIME begin{}, end{};
    ReadQueryDateTimes(begin, end);
    // Equal times are refused too, since the range would be empty. The end time gets the focus as
    // the field to correct.
    if (SortKey(begin) >= SortKey(end)) {
        if (m_env.notice)
            m_env.notice(Text(kTcTextBadRange));
        m_endTime->SetFocus();
        return;
    }
    m_queryVehicleId = vehicle;
    CTrackPlayData& data = GetTrackPlayData();
    data.SetVehicle(vehicle);
    data.SetTimeRange(begin, end);
    data.SetPointMarkers(m_timeOption->GetValue());
    PostInfo(UM_TRACK_INFO_VEHICLE);
    // In the single-vehicle edition Query ends here: the play data has the vehicle and range and
    // the info target is told, but StartQuery is not called.
    if (!single)
        StartQuery(vehicle, begin, end);
}

// Turns the form's settings into search parameters and resets what the previous query left.
// ClearTrack and the counters come before Start, because the query thread adds points and sets
// m_expected while it runs; resetting them later would lose data of this query.
void CDlgPaneTrackBackControl::StartQuery(int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    const VehicleFacts facts = m_env.vehicle ? m_env.vehicle(vehicleId) : VehicleFacts{};
    if (m_env.isEdition && m_env.isEdition(kEditionSingleVehicle))
        m_queryVehicleId = facts.id;
    else
        m_queryVehicleId = vehicleId;
    CTrackPlayData& data = GetTrackPlayData();
    // A query started by the page (vehicle tasks) has not been through Query.
    if (data.GetVehicleId() != vehicleId)
        data.SetVehicle(vehicleId);
    data.SetTimeRange(begin, end);

    const int parking = ParkingSeconds(m_parking->GetValue().ToStdWstring());
    // No selection gives -1, which max turns into the first item, so the index below stays valid.
    const int item = std::max(m_distance->GetSelection(), 0);
    const int speedUnit = m_env.setting ? m_env.setting(INI_ID_SPEEDUNIT) : 0;
    const int distance = DistanceFilterMetres(DistanceItems()[static_cast<size_t>(item)].metres, speedUnit);
    // Read once and kept for the whole query, because OnTrackData on the query thread decides by
    // it whether to filter by device. The same answer picks the search key, the vehicle's name or
    // its main device.
    m_generation7 = m_env.generation7 && m_env.generation7();
    const std::wstring key = m_generation7 ? facts.name : facts.mainDevice;

    // ClearTrack returns early when there are no points, so it cannot be relied on for the device
    // list, the main device and the counters; those are reset one by one below.
    ClearTrack();
    // The devices of an earlier query do not filter this one.
    data.ClearQueryDevices();
    data.SetMainDevice(std::string());
    data.ReadMapTypes();
    data.SetFileName(TrackFileName(facts.name, begin, end));
    data.BeginFileWhileQuerying();
    // A new query counts its own points only.
    m_expected = 0;
    // -1 differs from every percentage, so the first one computed is posted, 0 included.
    m_shownProgress = -1;
    m_queryFinished = false;
    // An earlier stop by the operator that brought no failure message must
    // not hide a failure of this query.
    m_stoppedByOperator = false;
    m_position->SetProgressPos(0);

    PostPage(UM_TRACK_LOADING, 1);
    m_search->SetParams(key, begin, end, distance, parking, 1);
    m_search->Start();
    RefreshButtons();
}

// ---- query thread

void CDlgPaneTrackBackControl::OnTrackData(const TrackPointRecord& record)
{
    CTrackPlayData& data = GetTrackPlayData();
    // Under generation 7 a point passes just when HasDevice accepts its device; OnTrackDevCount
    // fills that list and StartQuery empties it.
    if (m_generation7 && !data.HasDevice(ReadField(record.szDevIDNO, 0, kTextField)))
        return;
    _VehicleTrack_S* point = data.TakePoint();
    if (!point)
        return;
    *point = _VehicleTrack_S{};
    point->Gps = record.Gps;
    point->GpsRaw = record.Gps;
    CopyField(point->szName, record.szName, 0);
    CopyField(point->szDevIDNO, record.szDevIDNO, 0);
    data.AddPoint(point);

    // Progress is only told to the main thread, and only when it changes.
    const int percent = ProgressPercent(data.GetPointCount(), m_expected.load());
    // Comparing with the last percentage sent keeps many points from becoming as many messages;
    // each one makes the main thread refresh all the buttons. A negative value is not sent.
    if (percent >= 0 && percent != m_shownProgress.load()) {
        m_shownProgress = percent;
        wnd::Post(GetTargetId(), UM_TRACK_QUERY_PROGRESS, static_cast<WPARAM>(percent));
    }
}

void CDlgPaneTrackBackControl::OnTrackCount(const TrackCountRecord& count) { m_expected = count.nTotal; }

void CDlgPaneTrackBackControl::OnTrackDevCount(const std::vector<TrackDevCountEntry>& entries)
{
    // Replaces the total from OnTrackCount by the one worked out from the per-device counts, and
    // rebuilds the device list that OnTrackData filters by. The main device changes just when the
    // result says so; otherwise it stays as it was.
    const TrackDevCountResult result = ApplyTrackDevCounts(entries, m_expected.load());
    CTrackPlayData& data = GetTrackPlayData();
    data.ClearQueryDevices();
    for (const TrackQueryDevice& device : result.devices)
        data.AddQueryDevice(device.devIdno, device.points);
    m_expected = result.expectedTotal;
    if (result.setMainDevice)
        data.SetMainDevice(result.mainDevice);
}

// ---- results

void CDlgPaneTrackBackControl::OnProgress(int percentage)
{
    if (percentage != m_position->GetProgressPos())
        m_position->SetProgressPos(percentage);
    // Points came: play may be on now.
    RefreshButtons();
}

void CDlgPaneTrackBackControl::OnQueryResult(int kind, int code)
{
    CTrackPlayData& data = GetTrackPlayData();
    // A stop asked for by the operator can also end as a failure. The file is still dropped then,
    // but no notice is shown and Stop is left to UM_TRACK_STOP_QUERY. The flag is used up here, so
    // that it covers one failure.
    if (kind == kQueryFailed) {
        data.DropFileBeingWritten();
        if (!m_stoppedByOperator) {
            PostPage(UM_TRACK_LOADING, 0);
            m_search->Stop();
            if (m_env.notice)
                m_env.notice(Text(kTcTextQueryFailed) + L":" + (m_env.errorText ? m_env.errorText(code) : L""));
        }
        m_stoppedByOperator = false;
        RefreshButtons();
        m_queryFinished = false;
        m_position->Enable(true);
        return;
    }
    if (kind != kQueryEnded)
        return;
    PostPage(UM_TRACK_LOADING, 0);
    // Stop comes before RefreshButtons on both paths below, so that the buttons are computed for a
    // query that is no longer running.
    m_search->Stop();
    const int count = data.GetPointCount();
    // A single point makes no track: it is cleared like an empty result and the operator gets the
    // same notice. From two points on the track is saved and can be played.
    if (count > 1) {
        // The number of points that really came replaces the announced total, since Play takes the
        // slider's range from it.
        m_expected = count;
        data.SaveToFile();
        m_queryFinished = true;
        // Auto play is posted and not called, so the rest of this function runs before playback
        // begins.
        if (m_env.setting && m_env.setting(INI_ID_TRACK_AUTO_PLAY) != 0)
            wnd::Post(GetTargetId(), UM_TRACK_AUTO_PLAY);
        RefreshButtons();
        PostInfo(UM_TRACK_INFO_LISTS);
        m_mileage->SetValue(data.GetTotalMileageText());
        return;
    }
    ClearTrackData();
    m_queryFinished = true;
    RefreshButtons();
    m_position->SetPos(0);
    m_position->SetProgressPos(0);
    if (m_env.notice)
        m_env.notice(Text(kTcTextNoPoints));
}

// ---- clearing

void CDlgPaneTrackBackControl::ClearTrackData()
{
    // The lock is the one the destructor takes around Clear; being recursive, it does not block a
    // thread that already holds it. Clearing and zeroing m_expected go together so that progress
    // and slider range do not use an old total.
    std::lock_guard<std::recursive_mutex> lock(m_clearLock);
    GetTrackPlayData().Clear();
    m_expected = 0;
}

void CDlgPaneTrackBackControl::ClearTrack()
{
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->ClearTrackPoint();
    CTrackPlayData& data = GetTrackPlayData();
    // Returns without touching the controls when nothing is loaded. The address parser's points
    // have been cleared by then, which happens in either case.
    if (data.GetPointCount() <= 0)
        return;
    // Playback stops before the points go, so no timer step meets a cleared list. The info target
    // is told of the clearing now and gets its lists message once the data is empty.
    StopPlayback();
    PostInfo(UM_TRACK_INFO_CLEARED);
    data.DeleteMapTracks();
    ClearTrackData();
    RefreshButtons();
    m_position->SetProgressPos(0);
    data.SetCurrentIndex(0);
    m_mileage->SetValue(wxEmptyString);
    PostInfo(UM_TRACK_INFO_LISTS);
}

void CDlgPaneTrackBackControl::OnClearButton()
{
    if (m_env.question && m_env.question(Text(kTcTextConfirmClear), false) != 1)
        return;
    ClearTrack();
}

// ---- playback

void CDlgPaneTrackBackControl::OnPlayPause()
{
    // A paused track resumes with Play and keeps the tracks drawn so far; a stopped one goes
    // through StartPlayback, which removes them first.
    switch (GetPlayState()) {
    case kPaused: Play(); break;
    case kPlaying: Pause(); break;
    default: StartPlayback(); break;
    }
}

void CDlgPaneTrackBackControl::StartPlayback()
{
    CTrackPlayData& data = GetTrackPlayData();
    if (data.GetPointCount() <= 1)
        return;
    PostInfo(UM_TRACK_AUTO_PLAY);
    data.DeleteMapTracks();
    Play();
}

void CDlgPaneTrackBackControl::Play()
{
    CTrackPlayData& data = GetTrackPlayData();
    // During a query the slider spans the announced total and not the points received so far, so
    // its scale does not change as points arrive.
    m_position->SetRange(0, std::max(m_expected.load(), 0));
    PostInfo(UM_TRACK_INFO_PLAYBACK);
    // The state is set before RefreshButtons, which reads it for the pause tip and pictures, and
    // before the timer or the fast loop begins to step.
    data.SetPlayState(kPlaying);
    RefreshButtons();
    data.FirstTrack();
    if (data.GetPlayMode() == kModeFast)
        FastPlay();
    else
        StartPlayTimer();
}

// Draws the whole track in one loop on the calling thread, without the timer. The number of points
// is taken once, so points that come in later are not part of this run. For 3 points it draws 0, 1
// and 2, reports index 2 to the info target and stops; a change of the play state ends the loop
// early.
void CDlgPaneTrackBackControl::FastPlay()
{
    CTrackPlayData& data = GetTrackPlayData();
    PostPage(UM_TRACK_LOADING, 1);
    data.SetPlayState(kPlaying);
    data.SetCurrentIndex(0);
    RefreshButtons();
    const int count = data.GetPointCount();
    for (int i = 0; i < count && data.GetPlayState() == kPlaying; ++i)
        TimerStep();
    PostInfo(UM_TRACK_INFO_INDEX, static_cast<WPARAM>(std::max(count - 1, 0)));
    StopPlayback();
    PostPage(UM_TRACK_LOADING, 0);
}

void CDlgPaneTrackBackControl::StartPlayTimer()
{
    // The timer polls; the steps are paced by the tick clock, so that a
    // manual clock drives them in tests.
    m_lastStepTick = platform::GetTickCount();
    SetTimer(kTimerPlay, static_cast<uint32_t>(std::min(m_interval, kPlayPollMs)));
}

void CDlgPaneTrackBackControl::OnTimerTick(uint32_t id)
{
    if (id > kTimerFast)
        return;
    const uint32_t now = platform::GetTickCount();
    // The unsigned difference stays right when the tick counter wraps. With an interval of 50 and
    // a timer of 20 ms, the ticks at 20 and 40 do nothing and the one at 60 steps, so the pace is
    // rounded up to the next tick.
    if (now - m_lastStepTick < static_cast<uint32_t>(m_interval))
        return;
    m_lastStepTick = now;
    TimerStep();
}

void CDlgPaneTrackBackControl::TimerStep()
{
    CTrackPlayData& data = GetTrackPlayData();
    const int count = data.GetPointCount();
    const int index = data.GetCurrentIndex();
    // The point at index is drawn and the index then moves past it, while the slider stays on the
    // point just drawn. With 3 points, the calls at 0, 1 and 2 draw; the call at 3 equals the
    // count and stops playback, or waits if the query is still running.
    if (index < count) {
        data.Step();
        m_position->SetPos(index);
        data.SetCurrentIndex(index + 1);
        return;
    }
    // An index above the count can come from the slider, whose range is the expected total:
    // dragged to 500 with 200 points loaded, playback waits in the same way.
    if ((index == count && IsQueryRunning()) || index > count) {
        // Playback waits for data; the end of the query resumes it through auto play.
        Pause();
        PostPage(UM_TRACK_LOADING, 1);
        return;
    }
    StopPlayback();
}

void CDlgPaneTrackBackControl::Pause()
{
    CTrackPlayData& data = GetTrackPlayData();
    // Fast mode cannot be paused, as its loop runs through at once; the call then leaves the state
    // alone.
    if (data.GetPlayMode() != kModeNormal)
        return;
    KillTimer(kTimerPlay);
    data.SetPlayState(kPaused);
    RefreshButtons();
    PostInfo(UM_TRACK_INFO_PLAYBACK);
}

void CDlgPaneTrackBackControl::StopPlayback()
{
    CTrackPlayData& data = GetTrackPlayData();
    // Both timers go first, then the state, then the buttons that depend on it. The drawn tracks
    // stay on the map; OnStopButton and ClearTrack remove them separately.
    KillTimer(kTimerPlay);
    KillTimer(kTimerFast);
    data.SetPlayState(kStopped);
    RefreshButtons();
    data.SetCurrentIndex(0);
    m_position->SetPos(0);
}

void CDlgPaneTrackBackControl::OnStopButton()
{
    CTrackPlayData& data = GetTrackPlayData();
    KillTimer(data.GetPlayMode() == kModeFast ? kTimerFast : kTimerPlay);
    data.DeleteMapTracks();
    StopPlayback();
    PostInfo(UM_TRACK_INFO_PLAYBACK);
}

void CDlgPaneTrackBackControl::OnSpeedSlider(int position)
{
    const int interval = PlayInterval(position, m_env.trackStep);
    if (interval == m_interval)
        return;
    m_interval = interval;
    // A running timer is started again because its period depends on the interval; this also
    // begins a new interval from now. While paused or stopped just the new value is kept, and Play
    // uses it.
    if (GetPlayState() == kPlaying && IsTimerRunning(kTimerPlay))
        StartPlayTimer();
}

void CDlgPaneTrackBackControl::OnPositionSlider(int position)
{
    // The timer is held while the index moves, and the restart gives the new place a full
    // interval. Points between the old and the new index are not drawn by this method.
    const bool playing = GetPlayState() == kPlaying && IsTimerRunning(kTimerPlay);
    if (playing)
        KillTimer(kTimerPlay);
    GetTrackPlayData().SetCurrentIndex(position);
    if (playing)
        StartPlayTimer();
}

void CDlgPaneTrackBackControl::OnModeRadio(int mode)
{
    GetTrackPlayData().SetPlayMode(mode);
    RefreshButtons();
}

// ---- buttons

void CDlgPaneTrackBackControl::RefreshButtons()
{
    CTrackPlayData& data = GetTrackPlayData();
    const int state = data.GetPlayState();
    // The enabled states are decided here from the query, the mode, the play state and the point
    // count. Code that changes one of these has to call RefreshButtons afterwards. The result is
    // kept in m_buttons, so a play-enabled sink set later can be told at once.
    m_buttons = ComputeButtons(IsQueryRunning(), data.GetPlayMode(), state, data.GetPointCount());
    m_play->Enable(m_buttons.play);
    // Texts are set only when they change: setting a caption lays the
    // button out again, and the query's progress refreshes many times.
    const wxString tip = Text(state == kPlaying ? kTcTipPause : kTcTipPlay);
    if (m_play->GetToolTipText() != tip)
        m_play->SetToolTip(tip);
    // Pause pictures while playing; loaded again only when that changes.
    const int pictures = state == kPlaying ? kPlaying : kStopped;
    if (pictures != m_shownPlayPictures) {
        SetButtonPictures(m_play, IDC_PLAY, pictures);
        m_shownPlayPictures = pictures;
    }
    m_stop->Enable(m_buttons.stop);
    m_clear->Enable(m_buttons.clear);
    m_export->Enable(m_buttons.exportList);
    m_mapLine->Enable(m_buttons.mapLine);
    m_savedButton->Enable(m_buttons.savedTracks);
    m_searchButton->Enable(m_buttons.search);
    const wxString caption = Text(m_buttons.searchIsStop ? kTcTextStopSearch : kTcTextSearch);
    if (m_searchButton->GetLabel() != caption)
        m_searchButton->SetLabel(caption);
    m_normal->Enable(m_buttons.radios);
    m_fast->Enable(m_buttons.radios);
    m_speed->Enable(m_buttons.sliders);
    m_position->Enable(m_buttons.sliders);
    m_speedOption->Enable(m_buttons.speedOption);
    if (m_env.playEnabledSink)
        m_env.playEnabledSink(m_buttons.play);
}

void CDlgPaneTrackBackControl::OnExportButton()
{
    if (GetTrackPlayData().GetPointCount() <= 0) {
        if (m_env.notice)
            m_env.notice(Text(kTcTextNothing));
        return;
    }
    PostInfo(UM_TRACK_INFO_EXPORT);
}

void CDlgPaneTrackBackControl::OnMapLineButton()
{
    CTrackPlayData& data = GetTrackPlayData();
    if (data.GetPointCount() < 2) {
        if (m_env.notice)
            m_env.notice(Text(kTcTextNothing));
        return;
    }
    std::vector<std::pair<std::string, std::string>> lonLat;
    for (const _VehicleTrack_S* point : data.GetPoints()) {
        lonLat.emplace_back(platform::WideToUtf8(GetLang(point->Gps)), platform::WideToUtf8(GetLat(point->Gps)));
    }
    if (m_env.keepMapLine)
        m_env.keepMapLine(BuildMapLine(lonLat));
}

void CDlgPaneTrackBackControl::OnSavedTracks()
{
    const ChosenFile chosen = m_env.chooseTrackFile ? m_env.chooseTrackFile() : ChosenFile{};
    if (chosen.ok && !chosen.fileName.empty()) {
        CTrackPlayData& data = GetTrackPlayData();
        StopPlayback();
        // Sent and not posted, so the info target has handled the clearing before the points are
        // taken away in the next line.
        wnd::Send(m_infoTarget, UM_TRACK_INFO_CLEARED);
        ClearTrackData();
        std::wstring name;
        if (data.LoadFromFile(chosen.fileName, name)) {
            // The vehicle is looked for from the first point's name and device and the ids known
            // so far. The first point may be null, and then empty texts are passed.
            const _VehicleTrack_S* first = data.GetPoint(0);
            LoadedVehicleLookups lookups;
            lookups.vehicleExists = [this](int id) { return m_env.vehicle && m_env.vehicle(id).exists; };
            lookups.vehicleByNumber = m_env.vehicleByNumber;
            lookups.vehicleOwningDeviceId = m_env.vehicleOwningDeviceId;
            lookups.vehicleOwningDevice = m_env.vehicleOwningDevice;
            const int found = ChooseLoadedVehicle(
                m_env.generation7 && m_env.generation7(), data.GetVehicleId(), m_queryVehicleId,
                first ? ReadField(first->szName, 0, kTextField) : std::string(),
                first ? ReadField(first->szDevIDNO, 0, kTextField) : std::string(), lookups);
            if (found >= 0)
                m_queryVehicleId = found;
            data.SetVehicle(m_queryVehicleId);
            m_vehicleName->SetValue(name);
            PostInfo(UM_TRACK_INFO_LISTS);
            // Set before StartPlayback, because Play takes the slider's range from it.
            m_expected = data.GetPointCount();
            StartPlayback();
        }
    }
    // Also reached when the choice was cancelled or the file did not load; in the latter case the
    // old track is already cleared.
    RefreshButtons();
}

// ---- options

void CDlgPaneTrackBackControl::OnTimeOption()
{
    if (!m_timeOption->GetValue() && m_env.notice)
        m_env.notice(Text(kTcTextOptions));
    // The confirmation is forgotten once both options are off, so switching the speed option on
    // again asks anew.
    if (!m_timeOption->GetValue() && !m_speedOption->GetValue())
        m_speedConfirmed = false;
}

void CDlgPaneTrackBackControl::OnSpeedOption()
{
    // The question comes once; while the confirmation holds, the option can be switched on without
    // it. A refusal, or no question function at all, takes the check mark off again, and SetValue
    // raises no event, so this handler is not entered a second time.
    if (m_speedOption->GetValue() && !m_speedConfirmed) {
        if (m_env.question && m_env.question(Text(kTcTextOptions), true) == 1)
            m_speedConfirmed = true;
        else
            m_speedOption->SetValue(false);
    }
    if (!m_timeOption->GetValue() && !m_speedOption->GetValue())
        m_speedConfirmed = false;
}
