// The record search page's condition pane.
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"

#include "base/alarm_plugin_records.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/layout/winpos_apply.h"
#include "controls/skin/colorref.h"
#include "controls/skin/picture_cache.h"
#include "controls/skin/theme_source.h"
#include "controls/theme/header_strip.h"
#include "libdeskbase/settings/ui_manager.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/polling/polling_spin.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dcbuffer.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>

namespace rec_condition_pane {

using namespace rec_condition;

// Collects the search conditions, runs one search at a time and passes the accepted files to the
// page. The search button leads through ValidateConditions, which stores the checked values, to
// StartSearch, which creates m_search; that object reports back to this pane with state and file
// messages, and StopSearch ends it. A non-null m_search means that a search is running, and
// labels, buttons and message handlers depend on it. An inspection repeats this for a list of
// vehicles: m_inspection keeps the position, and a timer started by StopSearch calls StartSearch
// for the next one.
constexpr int kRcTextByDevice = 27123, kRcTextByCompany = 27124, kRcTextChoose = 39602, kRcTextDate = 20001;
constexpr int kRcTextBegin = 84000, kRcTextEnd = 84001, kRcTextLocationGroup = 27098, kRcTextFileTypeGroup = 27064;
constexpr int kRcTextNormal = 27001, kRcTextAlarm = 27002, kRcTextAll = 27005, kRcTextAlarmGroup = 27097;
constexpr int kRcTextInspection = 26100, kRcTextInspectionSeconds = 26103, kRcTextSearch = 27009;
constexpr int kRcTextSearching = 27026, kRcTextInspectionIdle = 26101, kRcTextInspectionRunning = 26102;
constexpr int kRcTextTimeGroup = 27030, kRcTextClassGroup = 27032, kRcTextAskStop = 27025;
constexpr int kRcTextFailed = 27033, kRcTextSearchRunning = 27093, kRcTextInspectionFailed = 26104;
constexpr int kRcTextProtocol8 = 64008;
// Edition looks: the narrowed class radios, the title band of header strips.
constexpr int kRcRadioWidth = 17, kRcTitleBandHeight = 40, kRcTitleBandColor = 8, kRcTextTitleBand = 11004;

std::wstring RecConditionText(int id) { return CLanguage::GetInstance()->GetString(id); }

CConfigPelquinINI* RecConditionSettings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace rec_condition_pane

using namespace rec_condition_pane;
using namespace rec_condition;

CDlgRecSearchCondition::Environment CDlgRecSearchCondition::DefaultEnvironment()
{
    Environment env;
    env.vehicle = &rec_model::Vehicle;
    env.findVehicleByName = &rec_model::FindVehicleByName;
    env.groupName = &rec_model::GroupName;
    // The mode decides what the dialog offers: Inspection gives check boxes, Company leaves out
    // the vehicles, and Single adds the channels. On any answer but OK the result stays untouched
    // and false is returned, which OnChoose takes as no change.
    env.chooser = [](ChooserMode mode, ChooserResult& result) {
        CDlgDevList chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        chooser.SetCheckMode(mode == ChooserMode::Inspection);
        chooser.SetWithVehicles(mode != ChooserMode::Company);
        chooser.SetWithChannels(mode == ChooserMode::Single);
        if (RunModal(chooser) != IDOK)
            return false;
        result.id = chooser.GetResultId();
        result.channel = chooser.GetResultChannel();
        result.vehicles.assign(chooser.GetCheckedSet().begin(), chooser.GetCheckedSet().end());
        return true;
    };
    env.searches = DefaultRecSearchFactory();
    env.errorText = [](int code) { return GETErrorString(code); };
    env.message = [](const std::wstring& text, bool question) {
        return ShowMsgTip(text, L"", question ? kMsgTipQuestion : kMsgTipNotice) == 1;
    };
    env.popupTip = [](const std::wstring& title, const std::wstring& text) {
        if (IAppServices* services = GetAppServices())
            services->ShowPopupTip(text, title, true, 5);
    };
    env.generation7 = [] { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); };
    env.setting = [](int id) { return RecConditionSettings()->ReadIniInt(id); };
    env.writeSetting = [](int id, int value) { RecConditionSettings()->WriteIniInt(id, value); };
    env.serverAlarmTypes = [] {
        std::vector<std::pair<int, std::wstring>> out;
        for (const _tagAlarmTypeName& type : CAlarmDataManager::GetInstance()->GetAlarmTypeList()) {
            // The name is read up to its first zero but not past 260 characters, so a completely
            // filled buffer needs no terminator. The characters are then widened one by one.
            std::u16string name(type.szName, std::find(type.szName, type.szName + 260, u'\0'));
            out.emplace_back(type.nStartType, std::wstring(name.begin(), name.end()));
        }
        return out;
    };
    return env;
}

CDlgRecSearchCondition::CDlgRecSearchCondition(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment))
{
    // The controls come before the handlers and the size binding, since all of these work on them.
    CreateControls();
    OnMessage(UM_REC_SEARCH_STATE, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnSearchState(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_REC_SEARCH_FILE, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnSearchFile(payload.Take<_tagGPSFile>());
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, &CDlgRecSearchCondition::OnSize, this);
}

CDlgRecSearchCondition::~CDlgRecSearchCondition()
{
    // Destroying the pane stops a running search; the page may be gone.
    if (m_search) {
        m_search->Stop();
        m_search.reset();
    }
}

std::wstring CDlgRecSearchCondition::Text(int id) const { return RecConditionText(id); }

void CDlgRecSearchCondition::CreateControls()
{


    m_boxes[0] = new wxStaticBox(this, IDC_GROUP_DEVICE, Text(kRcTextChoose));
    m_boxes[1] = new wxStaticBox(this, IDC_GROUP_TIME, Text(kRcTextTimeGroup));
    m_boxes[2] = new wxStaticBox(this, IDC_GROUP_CLASS, Text(kRcTextClassGroup));
    m_boxes[3] = new wxStaticBox(this, IDC_GROUP_LOCATION,
                                 Text(kRcTextLocationGroup) + L"(" + Text(kRcTextFileTypeGroup) + L")");
    m_boxes[4] = new wxStaticBox(this, IDC_GROUP_ALARM, Text(kRcTextAlarmGroup));

    // wxRB_GROUP starts a new radio group here and again at the first class radio. Without the
    // second one, choosing a class would clear the device or company choice.
    m_byDevice = new wxRadioButton(this, IDC_BY_DEVICE, Text(kRcTextByDevice), wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
    m_byCompanyRadio = new wxRadioButton(this, IDC_BY_COMPANY, Text(kRcTextByCompany));
    m_vehicleText = new wxTextCtrl(this, IDC_VEHICLE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_choose = new wxButton(this, IDC_CHOOSE, Text(kRcTextChoose));
    m_labels[0] = new wxStaticText(this, 1328, Text(kRcTextDate));
    m_labels[1] = new wxStaticText(this, 1323, Text(kRcTextBegin));
    m_labels[2] = new wxStaticText(this, 1070, Text(kRcTextEnd));
    m_date = new wxDatePickerCtrl(this, IDC_DATE, wxDateTime::Today());
    m_begin = new wxTimePickerCtrl(this, IDC_BEGIN);
    m_end = new wxTimePickerCtrl(this, IDC_END);
    m_begin->SetTime(0, 0, 0);
    m_end->SetTime(23, 59, 59);
    m_location = new wxChoice(this, IDC_LOCATION);
    m_classRadios[0] = new wxRadioButton(this, IDC_CLASS_NORMAL, Text(kRcTextNormal), wxDefaultPosition, wxDefaultSize,
                                         wxRB_GROUP);
    m_classRadios[1] = new wxRadioButton(this, IDC_CLASS_ALARM, Text(kRcTextAlarm));
    m_classRadios[2] = new wxRadioButton(this, IDC_CLASS_ALL, Text(kRcTextAll));
    m_classRadios[2]->SetValue(true);
    m_deviceAlarms = new wxChoice(this, IDC_DEVICE_ALARMS);
    m_serverAlarms = new wxChoice(this, IDC_SERVER_ALARMS);
    m_inspectionCheck = new wxCheckBox(this, IDC_INSPECTION, Text(kRcTextInspection));
    m_inspectionCheck->SetValue(m_env.setting && m_env.setting(INI_ID_INSPECTION) != 0);
    // Without a settings callback the wait starts at 10 seconds. A stored value is brought into
    // 5..999, so a stored 2 shows as 5.
    const int seconds = ClampInspectionSeconds(m_env.setting ? m_env.setting(INI_ID_INSPECTION_TIME) : 10);
    m_inspectionTime = new wxTextCtrl(this, IDC_INSPECTION_TIME, wxString::Format("%d", seconds));
    m_inspectionTime->SetMaxLength(3);
    // Leaving the field rewrites it with the value that will really be used, for example 3 becomes
    // 5.
    m_inspectionTime->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        InspectionSeconds();
        event.Skip();
    });
    m_inspectionSpin = new CPollingSpin(this, IDC_INSPECTION_SPIN, [this](int step) { InspectionSeconds(step); });
    m_timeLabel = new wxStaticText(this, 1871, Text(kRcTextInspectionSeconds));
    m_inspectionLabel = new wxStaticText(this, IDC_INSPECTION_LABEL, wxEmptyString);
    m_searchButton = new wxButton(this, IDC_SEARCH, Text(kRcTextSearch));
    m_byDevice->SetValue(true);

    m_byDevice->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCompanyRadio(false); });
    m_byCompanyRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCompanyRadio(true); });
    m_choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChoose(); });
    m_classRadios[0]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnClassRadio(0); });
    m_classRadios[1]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnClassRadio(1); });
    m_classRadios[2]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnClassRadio(-1); });
    m_location->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowAlarmControls(); });
    m_inspectionCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnInspectionToggle(); });
    m_searchButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearchButton(); });

    // The lists are filled only now because filling the locations also calls ShowAlarmControls,
    // which needs both alarm lists and their group box. The empty vehicle view gives the device
    // alarm list for an unknown vehicle.
    FillLocationList();
    FillDeviceAlarms(rec_model::VehicleView{});
    ShowAlarmControls();
    UpdateSearchButtonText();
    LayoutControls();
}

void CDlgRecSearchCondition::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutControls();
}

// Places the controls from top to bottom with y as the running position, so a changed row height
// moves everything below it. Positions from the file and the narrowed radios are applied on top at
// the end.
void CDlgRecSearchCondition::LayoutControls()
{
    // A pane without room yet (the page is still being built) is laid out
    // when it gets it: below its minimum the toolkit cannot fit the controls.
    const int width = GetClientSize().x;
    if (width < kMinLayoutWidth)
        return;
    const int inner = width - 20;
    const int row = 26;
    // Below the title band of the header-strip look.
    int y = m_look == rec_page::PageEdition::kInset ? kRcTitleBandHeight + 4 : 4;
    auto place = [](wxWindow* window, int x, int top, int w, int h) {
        if (window)
            window->SetSize(x, top, w, h);
    };
    // Radios and check boxes are never narrower than their captions: each
    // starts at its share of the row or after the one before it.
    auto placeInRow = [&place](std::initializer_list<wxWindow*> controls, int x, int top, int slot, int h) {
        // free is the first position right of the controls placed so far. With x = 12 and slot =
        // 112, a caption needing 130 makes the first control 130 wide and free 146, so the second
        // starts at 146 and not at its share, 124. With a short caption the width is 108 and the
        // second starts at 124. The return value lets the caller go on in the same row.
        int free = x;
        for (wxWindow* control : controls) {
            const int left = std::max(x, free);
            const int w = std::max(slot - 4, control->GetBestSize().x);
            place(control, left, top, w, h);
            free = left + w + 4;
            x += slot;
        }
        return free;
    };
    place(m_boxes[0], 4, y, width - 8, 4 * row + 10);
    y += 18;
    placeInRow({m_byDevice, m_byCompanyRadio}, 12, y, inner / 2, row - 4);
    y += row;
    place(m_vehicleText, 12, y, inner - 112, row - 2);
    // The button ends where the full-width controls end, at 12 + inner, and the text field's width
    // leaves a gap of 6 before it.
    place(m_choose, 12 + inner - 106, y, 106, row);
    y += row;
    const int timeX = placeInRow({m_inspectionCheck}, 12, y, inner / 2 + 4, row - 4);
    place(m_inspectionTime, timeX, y, 40, row - 2);
    place(m_inspectionSpin, timeX + 40, y, 16, row - 2);
    place(m_timeLabel, timeX + 60, y + 3, m_timeLabel->GetTextExtent(m_timeLabel->GetLabel()).x + 2, row - 6);
    y += row + 6;
    place(m_inspectionLabel, 12, y, inner, row - 6);
    y += row;
    const int tall = 36; // the toolkit's pickers and drop lists need this height
    place(m_boxes[1], 4, y, width - 8, 3 * (tall + 2) + 24);
    y += 20;
    for (int i = 0; i < 3; ++i) {
        place(m_labels[i], 12, y + 7, 70, row - 6);
        wxWindow* picker = i == 0 ? static_cast<wxWindow*>(m_date) : i == 1 ? m_begin : m_end;
        place(picker, 86, y, inner - 76, tall);
        y += tall + 2;
    }
    y += 10;
    place(m_boxes[3], 4, y, width - 8, tall + 26);
    place(m_location, 12, y + 20, inner, tall);
    y += tall + 32;
    place(m_boxes[2], 4, y, width - 8, row + 22);
    placeInRow({m_classRadios[0], m_classRadios[1], m_classRadios[2]}, 12, y + 18, inner / 3, row - 4);
    y += row + 28;
    place(m_boxes[4], 4, y, width - 8, tall + 26);
    // Both alarm lists take the same place because ShowAlarmControls shows at most one of them.
    place(m_deviceAlarms, 12, y + 20, inner, tall);
    place(m_serverAlarms, 12, y + 20, inner, tall);
    y += tall + 32;
    place(m_searchButton, 12, y, inner, row + 2);
    // The computed layout runs first, so a control that the file does not place still has a
    // sensible position.
    if (m_controlsFromFile)
        LoadControlPositions();
    // This comes last because both the computed layout and the file can set the radios' width. In
    // the band look their captions are painted beside them, starting at this width.
    if (m_look == rec_page::PageEdition::kBand) {
        for (wxRadioButton* radio : m_classRadios)
            radio->SetSize(wxSize(kRcRadioWidth, radio->GetSize().y));
    }
}

// Changes the pane over to painting its own background. The inset look hides the first three group
// boxes, which are still laid out because the paint handler takes the places of its header strips
// from them. The band look empties the radio captions, which the paint handler then draws itself.
void CDlgRecSearchCondition::SetEditionLook(rec_page::PageEdition edition)
{
    m_look = edition;
    if (edition == rec_page::PageEdition::kPlain)
        return;
    if (edition == rec_page::PageEdition::kInset) {
        for (int i = 0; i < 3; ++i)
            m_boxes[i]->Hide();
    } else {
        for (wxRadioButton* radio : m_classRadios)
            radio->SetLabel(wxEmptyString);
    }
    // wxAutoBufferedPaintDC requires this background style; it also keeps the system from erasing
    // the background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgRecSearchCondition::OnPaintEditionLook, this);
    LayoutControls();
    Refresh();
}

void CDlgRecSearchCondition::OnPaintEditionLook(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgRecSearch(dc, this);
    dc.SetFont(GetFont());
    const wxSize client = GetClientSize();
    const wxColour grey(220, 220, 220);
    // Returns the width drawn, or 0 when the picture cannot be loaded, so the title beside it
    // moves left instead of leaving a hole: an icon 24 wide puts the title at 34, none puts it at
    // 10.
    const auto drawImage = [&dc](const char* name, int x, int y) {
        const wxImage image = LoadPictureFile(SkinImagePath(name));
        if (!image.IsOk())
            return 0;
        dc.DrawBitmap(wxBitmap(image), x, y, true);
        return image.GetWidth();
    };
    if (m_look == rec_page::PageEdition::kBand) {
        dc.SetTextForeground(*wxWHITE);
        const int texts[3] = {kRcTextNormal, kRcTextAlarm, kRcTextAll};
        for (int i = 0; i < 3; ++i) {
            // Taken from the radio's current place, so the text follows it wherever the layout or
            // the position file put it.
            const wxRect radio = m_classRadios[i]->GetRect();
            const wxString text = Text(texts[i]);
            dc.DrawText(text, radio.x + kRcRadioWidth, radio.y + (radio.height - dc.GetTextExtent(text).y) / 2);
        }
        return;
    }
    // The title band, then a strip per group box.
    dc.SetPen(wxPen(grey));
    dc.SetBrush(wxBrush(ToWxColour(CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(kRcTitleBandColor))));
    dc.DrawRectangle(0, 0, client.x, kRcTitleBandHeight);
    const int iconWidth = drawImage("page_left_top1-4.jpg", 5, 8);
    const wxString title = Text(kRcTextTitleBand);
    dc.DrawText(title, 5 + iconWidth + 5, (kRcTitleBandHeight - dc.GetTextExtent(title).y) / 2);
    // In the order of m_boxes[0] to m_boxes[2]: device, time and class. The time box gets the date
    // text here, not its own group caption.
    const int titles[3] = {kRcTextChoose, kRcTextDate, kRcTextClassGroup};
    HeaderStripLook strip;
    strip.logoPath = SkinImagePath("track_control_static_logo.png");
    for (int i = 0; i < 3; ++i)
        DrawHeaderStrip(dc, m_boxes[i]->GetRect(), Text(titles[i]), client.x, strip);
}

void CDlgRecSearchCondition::SetControlsFromFile(bool fromFile)
{
    m_controlsFromFile = fromFile;
    LayoutControls();
}

void CDlgRecSearchCondition::LoadControlPositions()
{
    // The filter accepts positive ids only; wxWidgets gives negative ones to windows created with
    // wxID_ANY.
    ApplyListedWinPos(this, kWinPosRecSearchCondition, [](int id) { return id > 0; });
}

// Every value other than 0 and 1 means the radio for all files, including the -1 that this radio
// itself sets.
wxRadioButton* CDlgRecSearchCondition::GetClassRadio(int fileClass) const
{
    return fileClass == 0 ? m_classRadios[0] : fileClass == 1 ? m_classRadios[1] : m_classRadios[2];
}

wxRect CDlgRecSearchCondition::GetDeviceBoxRect() const { return m_boxes[0]->GetRect(); }

// m_locationItems runs parallel to the entries of the drop list, so the list index finds the item
// data. With no selection the result is 0, which reads as location 0 and file type 0.
uint32_t CDlgRecSearchCondition::SelectedLocationItem() const
{
    const int index = m_location->GetSelection();
    return index >= 0 && index < static_cast<int>(m_locationItems.size()) ? m_locationItems[static_cast<size_t>(index)]
                                                                          : 0;
}

int CDlgRecSearchCondition::FindLocationIndex(uint32_t itemData) const
{
    const auto it = std::find(m_locationItems.begin(), m_locationItems.end(), itemData);
    return it == m_locationItems.end() ? -1 : static_cast<int>(it - m_locationItems.begin());
}

// Rebuilds the list from the current settings and keeps the user's choice where it still exists.
// The choice is remembered as item data because its index can shift when entries are hidden.
void CDlgRecSearchCondition::FillLocationList()
{
    const uint32_t remembered = SelectedLocationItem();
    const int hide = m_env.setting ? m_env.setting(INI_ID_REC_SEARCH_HIDE) : 0;
    // The log entry is left out here on purpose; UpdateLogLocation below appends it when the
    // settings allow it, so that rule is applied in one place.
    const auto entries = LocationEntries(hide, false);
    m_location->Clear();
    m_locationItems.clear();
    for (const LocationEntry& entry : entries) {
        m_location->Append(Text(entry.locationText) + L"(" + Text(entry.fileTypeText) + L")");
        m_locationItems.push_back(entry.itemData);
    }
    UpdateLogLocation();
    std::vector<LocationEntry> now;
    for (uint32_t item : m_locationItems)
        now.push_back({item, 0, 0});
    // SelectLocationIndex compares item data only, so the text ids are left 0. If the log entry
    // 0x40001 was selected and is now gone, 0x20001 is chosen, or the first entry when that is
    // missing too.
    const int index = SelectLocationIndex(now, remembered);
    if (index >= 0)
        m_location->SetSelection(index);
    // Setting a selection from code raises no choice event in wxWidgets, so the alarm controls are
    // brought into line by hand.
    ShowAlarmControls();
}

// Adds or removes the log entry so that it is present exactly when logs are on and bit 0x1 of the
// hide setting is clear. Calling it again without a change does nothing. Both the drop list and
// m_locationItems must change together, or every later index points to the wrong item.
void CDlgRecSearchCondition::UpdateLogLocation()
{
    const bool logOpen = m_env.setting && m_env.setting(INI_ID_DEV_LOG_OPEN_LOG) != 0;
    const int hide = m_env.setting ? m_env.setting(INI_ID_REC_SEARCH_HIDE) : 0;
    const auto it = std::find(m_locationItems.begin(), m_locationItems.end(), kLogItem);
    const bool present = it != m_locationItems.end();
    if (logOpen && (hide & 0x1) == 0) {
        if (!present) {
            m_location->Append(Text(27003) + L"(" + Text(33023) + L")");
            m_locationItems.push_back(kLogItem);
        }
    } else if (present) {
        const int index = static_cast<int>(it - m_locationItems.begin());
        // Asked before the deletion, which would lose the selection. If the log entry was the
        // selected one, the first remaining entry takes over.
        const bool wasSelected = m_location->GetSelection() == index;
        m_location->Delete(static_cast<unsigned>(index));
        m_locationItems.erase(it);
        if (wasSelected && !m_locationItems.empty())
            m_location->SetSelection(0);
    }
}

void CDlgRecSearchCondition::RefreshLocationList() { FillLocationList(); }

void CDlgRecSearchCondition::FillServerAlarmTypes()
{
    m_serverAlarms->Clear();
    m_serverAlarmCodes.clear();
    // The fixed first entry has code 0, the same code that GetSelectedAlarmCode gives when no
    // alarm class is chosen. It also keeps the list usable when there is no callback for server
    // types.
    m_serverAlarms->Append(Text(35008));
    m_serverAlarmCodes.push_back(0);
    if (m_env.serverAlarmTypes) {
        for (const auto& [code, name] : m_env.serverAlarmTypes()) {
            m_serverAlarms->Append(name);
            m_serverAlarmCodes.push_back(code);
        }
    }
    m_serverAlarms->SetSelection(0);
}

// Rebuilds the device alarm list for a vehicle, since its entries depend on the vehicle's facts
// and on the server generation. The selection is carried over by position, not by code, with
// KeepAlarmSelection deciding on an index for the new length.
void CDlgRecSearchCondition::FillDeviceAlarms(const rec_model::VehicleView& vehicle)
{
    const int previous = m_deviceAlarms->GetSelection();
    const bool insert = m_env.setting && m_env.setting(INI_ID_IS_INSERT_ALARM) != 0;
    const bool v7 = m_env.generation7 && m_env.generation7();
    const auto items = DeviceAlarmList(insert, v7, vehicle.alarm);
    m_deviceAlarms->Clear();
    m_deviceAlarmCodes.clear();
    for (const AlarmItem& item : items) {
        // A text id wins over the literal text. An entry with the suffix flag then gets "(1)" and
        // text 64008 appended to that.
        std::wstring text = item.textId ? Text(item.textId) : item.text;
        if (item.protocol8Suffix)
            text += L"(1)" + Text(kRcTextProtocol8);
        m_deviceAlarms->Append(text);
        m_deviceAlarmCodes.push_back(item.code);
    }
    m_deviceAlarms->SetSelection(KeepAlarmSelection(previous, static_cast<int>(items.size())));
}

// Alarm controls show only for file class 1. Storage and download locations use the server's alarm
// types, all others the device list. It depends on both the class and the location, so it has to
// run after a change of either.
void CDlgRecSearchCondition::ShowAlarmControls()
{
    const bool alarm = m_fileClass == 1;
    const int location = LocationOf(SelectedLocationItem());
    const bool server = location == rec_codes::kLocationStorage || location == rec_codes::kLocationDownload;
    m_boxes[4]->Show(alarm);
    m_serverAlarms->Show(alarm && server);
    m_deviceAlarms->Show(alarm && !server);
}

void CDlgRecSearchCondition::OnClassRadio(int fileClass)
{
    m_fileClass = fileClass;
    ShowAlarmControls();
}

// Switches between one company and single devices. An inspection works through a list of vehicles,
// so its controls are disabled for a company; the check box keeps its value, and code that reads
// it has to look at m_byCompany as well.
void CDlgRecSearchCondition::OnCompanyRadio(bool byCompany)
{
    m_byCompany = byCompany;
    UpdateDeviceText();
    UpdateSearchButtonText();
    m_inspectionCheck->Enable(!byCompany);
    m_inspectionTime->Enable(!byCompany);
    m_inspectionSpin->Enable(!byCompany);
}

// Returns the wait between inspected vehicles and writes the corrected number back to the field.
// The step comes from the spin control and is 0 for a plain read. An entry of "3" gives 5, "999"
// with a step of 1 stays 999, and text that is no number counts as 10.
int CDlgRecSearchCondition::InspectionSeconds(int step)
{
    long value = 10;
    if (!m_inspectionTime->GetValue().ToLong(&value))
        value = 10;
    // The first clamp keeps the conversion from long to int and the added step from overflowing;
    // the second applies the real limits of 5 to 999.
    const int seconds = ClampInspectionSeconds(static_cast<int>(std::clamp<long>(value, -100000, 100000)) + step);
    const wxString text = wxString::Format("%d", seconds);
    // The field is written only when its text differs, as this also runs at each timer tick.
    // ChangeValue raises no text event.
    if (m_inspectionTime->GetValue() != text)
        m_inspectionTime->ChangeValue(text);
    return seconds;
}

void CDlgRecSearchCondition::OnChoose()
{
    if (!m_env.chooser)
        return;
    // Company comes first because the inspection box can still be checked, though disabled, while
    // searching by company.
    const ChooserMode mode = m_byCompany                    ? ChooserMode::Company
                             : m_inspectionCheck->GetValue() ? ChooserMode::Inspection
                                                             : ChooserMode::Single;
    ChooserResult result;
    if (!m_env.chooser(mode, result))
        return;
    // Reached only after an accepted dialog, so cancelling leaves the vehicle, the company and the
    // inspection position as they were.
    m_inspection.ResetIndex();
    if (mode == ChooserMode::Company) {
        m_companyId = result.id;
    } else if (mode == ChooserMode::Inspection) {
        m_inspection.SetVehicles(result.vehicles);
        m_vehicleId = m_inspection.Current();
        // An inspection goes by whole vehicles, and -1 stands for no particular channel.
        m_channel = -1;
    } else {
        m_vehicleId = result.id;
        m_channel = result.channel;
    }
    UpdateDeviceText();
    LoadDevice();
}

void CDlgRecSearchCondition::SetSearchDevice(int vehicleId, int channel)
{
    // A running search keeps its device. Between two inspected vehicles m_search is null and the
    // change is accepted, but the next StartSearch goes back to the inspection's current vehicle.
    if (m_search)
        return;
    m_vehicleId = vehicleId;
    m_channel = channel;
    UpdateDeviceText();
    LoadDevice();
}

// Takes over the main device number of m_vehicleId and rebuilds its alarm list. For an unknown
// vehicle the number stays as it was. The number is preliminary: ValidateConditions or StartSearch
// sets the one that fits the location.
void CDlgRecSearchCondition::LoadDevice()
{
    const rec_model::VehicleView vehicle = m_env.vehicle ? m_env.vehicle(m_vehicleId) : rec_model::VehicleView{};
    if (vehicle.known)
        m_deviceIdno = platform::WideToAnsi(vehicle.mainIdno);
    FillDeviceAlarms(vehicle);
}

void CDlgRecSearchCondition::UpdateDeviceText()
{
    if (m_byCompany) {
        m_vehicleText->SetValue(m_env.groupName && m_companyId ? m_env.groupName(m_companyId) : std::wstring());
        // Device 0 tells the list that no single vehicle is chosen.
        SendToPage(UM_REC_DEVICE, 0, 0);
    } else {
        const rec_model::VehicleView vehicle = m_env.vehicle ? m_env.vehicle(m_vehicleId) : rec_model::VehicleView{};
        std::wstring text = vehicle.name;
        if (vehicle.known && m_channel >= 0) {
            // A channel number beyond the known names gives empty brackets. A vehicle "A12" with
            // channel 0 named "Front" reads "A12(Front)", and with channel -1 just "A12".
            const std::wstring channel = m_channel < static_cast<int>(vehicle.channelNames.size())
                                             ? vehicle.channelNames[static_cast<size_t>(m_channel)]
                                             : std::wstring();
            text += L"(" + channel + L")";
        }
        m_vehicleText->SetValue(text);
        SendToPage(UM_REC_DEVICE, static_cast<WPARAM>(m_vehicleId), 0);
    }
    UpdateInspectionLabel();
}

// Shows the vehicle, the position and either the countdown or the searching text. When no
// inspection applies, the label is emptied. m_search tells the two states apart, so it must be up
// to date before this is called.
void CDlgRecSearchCondition::UpdateInspectionLabel()
{
    std::wstring label;
    if (!m_byCompany && m_inspectionCheck->GetValue() && m_inspection.HasCurrent()) {
        const rec_model::VehicleView vehicle =
            m_env.vehicle ? m_env.vehicle(m_inspection.Current()) : rec_model::VehicleView{};
        const int wait = InspectionSeconds();
        label = InspectionLabel(vehicle.name, m_inspection.Index(), static_cast<int>(m_inspection.Vehicles().size()),
                                m_inspection.IsRunning(), m_search != nullptr, m_inspection.SecondsLeft(wait),
                                Text(kRcTextInspectionSeconds), Text(kRcTextSearchRunning));
    }
    m_inspectionLabel->SetLabel(label);
}

void CDlgRecSearchCondition::UpdateSearchButtonText()
{
    const bool inspection = !m_byCompany && m_inspectionCheck->GetValue();
    // The wait between two inspected vehicles counts as busy too, so the button keeps offering to
    // stop while no search is open.
    const bool busy = m_search != nullptr || m_inspection.IsRunning();
    const int id = inspection ? (busy ? kRcTextInspectionRunning : kRcTextInspectionIdle)
                              : (busy ? kRcTextSearching : kRcTextSearch);
    m_searchButton->SetLabel(Text(id));
}

// The search button is left out on purpose: it has to stay usable to stop a search.
void CDlgRecSearchCondition::EnableControls(bool enable)
{
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_byDevice, m_byCompanyRadio, m_choose, m_date, m_begin,
                                                             m_end, m_location, m_classRadios[0], m_classRadios[1],
                                                             m_classRadios[2], m_deviceAlarms, m_serverAlarms,
                                                             m_inspectionCheck, m_inspectionTime, m_inspectionSpin})
        window->Enable(enable);
    // Enabling everything would also wake the inspection controls, which stay off while searching
    // by company.
    if (enable && m_byCompany) {
        m_inspectionCheck->Enable(false);
        m_inspectionTime->Enable(false);
        m_inspectionSpin->Enable(false);
    }
}

void CDlgRecSearchCondition::OnInspectionToggle()
{
    if (m_env.writeSetting)
        m_env.writeSetting(INI_ID_INSPECTION, m_inspectionCheck->GetValue() ? 1 : 0);
    if (!m_search) {
        m_inspection.ClearWait();
        UpdateSearchButtonText();
        UpdateDeviceText();
    }
}

// The button both starts and stops. While an inspection waits, it ends at once without a question;
// while a search is open, the user is asked first. Only when neither is the case are the
// conditions checked and a new search started.
void CDlgRecSearchCondition::OnSearchButton()
{
    if (m_inspection.IsRunning()) {
        // Ended before StopSearch, which would otherwise see a running inspection and could set
        // the timer for the next vehicle. With a search still open, the inspection is over
        // whatever the user answers below; refusing just lets the current search finish.
        m_inspection.End();
        KillTimer(kTimerInspection);
        if (!m_search) {
            StopSearch();
            return;
        }
    } else if (!m_search) {
        if (!ValidateConditions())
            return;
        if (!m_byCompany && m_inspectionCheck->GetValue()) {
            m_inspection.Begin();
            const int seconds = InspectionSeconds();
            // The wait is stored when an inspection starts, not with each change of the field.
            if (m_env.writeSetting)
                m_env.writeSetting(INI_ID_INSPECTION_TIME, seconds);
        }
        StartSearch();
        return;
    }
    if (m_env.message && m_env.message(Text(kRcTextAskStop), true))
        StopSearch();
}

// Checks the controls and, only when all is in order, copies them into the members that
// StartSearch uses. A failed check leaves the values of the previous search in place. The timer
// starts later inspection searches without another check, so they all use the values stored here.
bool CDlgRecSearchCondition::ValidateConditions()
{
    const wxDateTime day = m_date->GetValue();
    int h = 0, m = 0, s = 0;
    m_begin->GetTime(&h, &m, &s);
    // Seconds since midnight, so 08:30:00 becomes 30600 and begin and end can be compared as plain
    // numbers.
    const int begin = SecondOfDay(h, m, s);
    m_end->GetTime(&h, &m, &s);
    const int end = SecondOfDay(h, m, s);

    ValidationInput in;
    in.beginSecond = begin;
    in.endSecond = end;
    in.locationItem = SelectedLocationItem();
    in.byCompany = m_byCompany;
    in.hasCompany = m_companyId != 0;
    in.inspection = m_inspectionCheck->GetValue();
    in.hasInspectionList = !m_inspection.Vehicles().empty();
    in.hasVehicle = m_env.vehicle && m_env.vehicle(m_vehicleId).known;
    // Validate calls this when the company, inspection list or vehicle is missing. It opens the
    // chooser and then asks the members again, because the values in the input were taken before
    // the user chose.
    const ValidationResult result = rec_condition::Validate(in, [this, &in] {
        OnChoose();
        if (in.byCompany)
            return m_companyId != 0;
        if (in.inspection)
            return !m_inspection.Vehicles().empty();
        return m_env.vehicle && m_env.vehicle(m_vehicleId).known;
    });
    if (result.messageText) {
        std::wstring text = Text(result.messageText);
        if (result.messageArg1) {
            // Argument 1 decides whether the message is a composed one; both arguments are text
            // ids themselves.
            const size_t a = text.find(L"%1");
            if (a != std::wstring::npos)
                text.replace(a, 2, Text(result.messageArg1));
            const size_t b = text.find(L"%2");
            if (b != std::wstring::npos)
                text.replace(b, 2, Text(result.messageArg2));
        }
        if (m_env.message)
            m_env.message(text, false);
        if (result.focusEndTime)
            m_end->SetFocus();
    }
    if (!result.ok)
        return false;
    m_fileType = result.fileType;
    m_searchYear = day.GetYear();
    // wxDateTime counts months from 0, while the search request counts from 1.
    m_searchMonth = static_cast<int>(day.GetMonth()) + 1;
    m_searchDay = day.GetDay();
    m_beginSecond = begin;
    m_endSecond = end;
    if (result.clearDeviceIdno)
        m_deviceIdno.clear();
    else if (!in.inspection && m_env.vehicle) {
        // The device number depends on the location, so LoadDevice's main number is replaced here.
        // An inspection skips this because StartSearch does it for each vehicle.
        const rec_model::VehicleView vehicle = m_env.vehicle(m_vehicleId);
        if (vehicle.known)
            m_deviceIdno =
                platform::WideToAnsi(SearchDeviceIdno(result.location, vehicle.mainIdno, vehicle.recorderIdno));
    }
    // The location kind of this search.
    m_alarmCode = 0;
    // Must be set before StartSearch, because GetSelectedAlarmCode picks the alarm list by it.
    m_searchLocation = result.location;
    return true;
}

// Gives the alarm code for the location stored by the last successful validation, so that check
// has to come first. Outside class 1, or without a selection, the code is 0.
int CDlgRecSearchCondition::GetSelectedAlarmCode() const
{
    if (m_fileClass != 1)
        return 0;
    const bool server =
        m_searchLocation == rec_codes::kLocationStorage || m_searchLocation == rec_codes::kLocationDownload;
    const wxChoice* list = server ? m_serverAlarms : m_deviceAlarms;
    const std::vector<int>& codes = server ? m_serverAlarmCodes : m_deviceAlarmCodes;
    const int index = list->GetSelection();
    return index >= 0 && index < static_cast<int>(codes.size()) ? codes[static_cast<size_t>(index)] : 0;
}

// Starts a search with the values stored by ValidateConditions, called by the button and, for
// later vehicles of an inspection, by the timer. A search that cannot be created or does not start
// is ended again before this returns, so the pane is not left locked.
void CDlgRecSearchCondition::StartSearch()
{
    m_alarmCode = GetSelectedAlarmCode();
    int result = 0;
    if (!m_search) {
        int channel = m_channel;
        if (m_byCompany) {
            m_deviceIdno.clear();
            channel = -1;
        } else if (m_inspectionCheck->GetValue()) {
            // Each inspection search takes the vehicle from the current position, not from the
            // last choice. Device text and device number follow it, so the list and the request
            // name the same vehicle.
            channel = -1;
            if (m_inspection.HasCurrent()) {
                m_vehicleId = m_inspection.Current();
                m_inspection.SearchStarted();
                UpdateDeviceText();
                const rec_model::VehicleView vehicle =
                    m_env.vehicle ? m_env.vehicle(m_vehicleId) : rec_model::VehicleView{};
                m_deviceIdno = platform::WideToAnsi(
                    SearchDeviceIdno(m_searchLocation, vehicle.mainIdno, vehicle.recorderIdno));
            }
        }
        // The factory picks the kind of search by location and file type and is given this pane as
        // the target of the state and file messages.
        if (m_env.searches)
            m_search = m_env.searches(m_searchLocation, m_fileType, GetTargetId(), UM_REC_SEARCH_STATE,
                                      UM_REC_SEARCH_FILE);
        if (m_search) {
            RecSearchRequest request;
            request.deviceIdno = platform::AnsiToWide(m_deviceIdno);
            request.channel = channel;
            request.fileClass = m_fileClass;
            request.year = m_searchYear;
            request.month = m_searchMonth;
            request.day = m_searchDay;
            request.beginSecond = m_beginSecond;
            request.endSecond = m_endSecond;
            request.alarmCode = m_alarmCode;
            // Only a company search names a company; the device number was cleared above for it,
            // so the request carries one or the other.
            request.companyId = m_byCompany ? m_companyId : 0;
            result = m_search->Start(request);
        }
    }
    EnableControls(false);
    UpdateSearchButtonText();
    UpdateInspectionLabel();
    SendToPage(UM_REC_SEARCH_BEGIN, static_cast<WPARAM>(m_fileType), static_cast<LPARAM>(m_alarmCode));
    SendToPage(UM_REC_ALARM_CODE, static_cast<WPARAM>(m_alarmCode), 0);
    SendToPage(UM_REC_BUSY, 1, 0);
    // A search the library refuses to start reports nothing: it ends now,
    // as a failed one, instead of leaving the pane searching.
    if (m_search && result != 0)
        OnSearchState(kStateFailed, result);
    else if (!m_search) {
        // StopSearch reports the end of the busy state only for an existing search, so it is sent
        // here. Advancing first lets an inspection go on with the next vehicle instead of trying
        // the same one again.
        SendToPage(UM_REC_BUSY, 0, 0);
        if (m_inspectionCheck->GetValue())
            m_inspection.Advance();
        StopSearch();
    }
}

// Ends the open search, if there is one, and then either waits for the next inspected vehicle or
// unlocks the pane. It may be called without a search, as when an inspection is stopped during its
// wait.
void CDlgRecSearchCondition::StopSearch()
{
    if (m_search) {
        SendToPage(UM_REC_BUSY, 0, 0);
        m_search->Stop();
        // Released before the texts are updated, as label and button read a non-null m_search as
        // still searching.
        m_search.reset();
    }
    if (m_inspectionCheck->GetValue() && m_inspection.IsRunning()) {
        if (m_inspection.SearchStopped()) {
            // Ticks twice a second to keep the countdown current; OnTimerTick decides when the
            // wait is over. The early return leaves the controls disabled, since the inspection
            // goes on.
            SetTimer(kTimerInspection, 500);
            UpdateInspectionLabel();
            return;
        }
    }
    UpdateSearchButtonText();
    UpdateDeviceText();
    EnableControls(true);
}

void CDlgRecSearchCondition::OnSearchState(int kind, int value)
{
    // Drops a state message that arrives after the search was stopped.
    if (!m_search)
        return;
    // Moves on before StopSearch, so that the label shown during the wait already names the next
    // vehicle.
    if (m_inspectionCheck->GetValue())
        m_inspection.Advance();
    if (kind == kStateFailed) {
        const std::string idno = m_deviceIdno;
        const bool inspection = m_inspectionCheck->GetValue();
        // The search is ended before the failure is reported, so the loading indicator is gone and
        // the controls are right by the time a message box waits for an answer.
        StopSearch();
        const std::wstring text = Text(kRcTextFailed) + (m_env.errorText ? m_env.errorText(value) : std::wstring());
        // An inspection reports through the popup tip, with the device number in the title because
        // several vehicles take turns; a single search uses the message box.
        if (inspection) {
            if (m_env.popupTip)
                m_env.popupTip(platform::AnsiToWide(idno) + Text(kRcTextInspectionFailed), text);
        } else if (m_env.message) {
            m_env.message(text, false);
        }
    } else if (kind == kStateFinished) {
        StopSearch();
    }
}

void CDlgRecSearchCondition::OnSearchFile(std::unique_ptr<_tagGPSFile> file)
{
    // Files that arrive after the search has ended are dropped, so they cannot slip into the list.
    if (!file || !m_search)
        return;
    // The entry is filtered and sent rather than the raw record, because it carries the device
    // number that was searched for. The file type and location are those of the running search,
    // not of the controls.
    SearchFileEntry entry = MakeEntry(*file, m_fileType, m_searchLocation, m_deviceIdno);
    if (!AcceptFile(m_fileClass, m_searchLocation, m_alarmCode, entry.file))
        return;
    SendToPage(UM_REC_SEARCH_FILE, 0, 0, wnd::MessagePayload::Copy(entry));
}

void CDlgRecSearchCondition::OnTimerTick(uint32_t id)
{
    if (id != kTimerInspection)
        return;
    // The remaining time is worked out afresh at each tick from the field's value, so a late tick
    // does not lengthen the wait.
    const int wait = InspectionSeconds();
    if (m_inspection.SecondsLeft(wait) > 0) {
        UpdateInspectionLabel();
        return;
    }
    // Stopped before the next search starts; StopSearch sets the timer again after that one.
    KillTimer(kTimerInspection);
    if (!m_search && m_inspection.IsRunning())
        StartSearch();
}

// Fills in the conditions for a search asked for from elsewhere and starts it as if the button had
// been pressed, so the usual validation applies. Only the date of begin is used. An unknown
// vehicle name is shown in the field, but nothing is searched.
void CDlgRecSearchCondition::SearchFor(const wxDateTime& begin, const wxDateTime& end, const std::wstring& vehicleName)
{
    m_date->SetValue(begin);
    m_begin->SetTime(begin.GetHour(), begin.GetMinute(), begin.GetSecond());
    const int beginSecond = SecondOfDay(begin.GetHour(), begin.GetMinute(), begin.GetSecond());
    const int endSecond = EndSecondFor(beginSecond, SecondOfDay(end.GetHour(), end.GetMinute(), end.GetSecond()));
    // With begin 10:00:00 and end 09:00:00 the end becomes 86399, which splits into 86399 / 3600 =
    // 23, 3599 / 60 = 59 and 86399 % 60 = 59.
    m_end->SetTime(endSecond / 3600, endSecond % 3600 / 60, endSecond % 60);
    m_vehicleText->SetValue(vehicleName);
    const int vehicleId = m_env.findVehicleByName ? m_env.findVehicleByName(vehicleName) : 0;
    if (vehicleId) {
        m_vehicleId = vehicleId;
        m_channel = -1;
        LoadDevice();
        OnSearchButton();
    }
}

// Gives the day of the last validated search, not what the date picker shows now, so it still fits
// the listed files after the picker has been changed.
void CDlgRecSearchCondition::GetSearchDate(int& year, int& month, int& day) const
{
    year = m_searchYear;
    month = m_searchMonth;
    day = m_searchDay;
}

// Sends to the parent, looked up at each call. Without a target the message is dropped and the
// result is 0, the same as an answer of 0.
int CDlgRecSearchCondition::SendToPage(uint32_t message, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&& payload)
{
    const wnd::TargetId page = wnd::TargetOf(GetParent());
    if (page == wnd::kNoTarget)
        return 0;
    return static_cast<int>(wnd::Send(page, message, wParam, lParam, std::move(payload)));
}
