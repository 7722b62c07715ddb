// The map settings page as a window.
#include "tarvenor/shell/settings/dlg_sys_map.h"

#include "controls/combos/combo_box.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "tarvenor/shell/settings/settings_main_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

using settings_page::LanguageText;

namespace map_page {

// The page's template size in dialog units.
const wxSize kTemplateSize(393, 230);
// These sizes, gaps and margins go to the controls and the row layout as they stand; only the
// template size above is converted from dialog units.
const wxSize kComboSize(200, 26);
const wxSize kUidSize(260, 26);
const wxSize kSaveSize(90, 28);
constexpr int kRowStartX = 16;
constexpr int kRowStartY = 4;
constexpr int kRowGap = 10;
constexpr int kCtrlGap = 6;
constexpr int kSaveMargin = 12;

// The controls are created with these ids and looked up by them afterwards, because the page keeps
// a pointer only to the save button. The combo box bindings use them too.
enum : int {
    IDC_SAVE = 1051,
    IDC_MAP_TYPE = 1050,
    IDC_MAP_TYPE_LABEL = 1049,
    IDC_GEOCODER = 1229,
    IDC_GEOCODER_LABEL = 1228,
    IDC_UID = 1868,
    IDC_UID_LABEL = 1867,
    IDC_SPEED_UNIT = 1227,
    IDC_SPEED_UNIT_LABEL = 1226,
    IDC_GPS_FIX = 1070,
    IDC_GPS_FIX_HINT = 1591,
    IDC_MAP_GROUP = 1071,
    IDC_HOST_CHECK = 1072,
    IDC_BROWSER = 1055,
    IDC_BROWSER_LABEL = 1052,
};

// The order must match kRowControls: CreateControls uses the position in that table as the row
// number, while ShowRow is called with these names. A row inserted in only one of them would show
// or hide the wrong controls.
enum Row { kRowMapType, kRowGeocoder, kRowUid, kRowSpeedUnit, kRowGpsFix, kRowGpsFixHint, kRowMapGroup,
           kRowHostCheck, kRowBrowser };

const std::vector<std::vector<int>> kRowControls = {
    {IDC_MAP_TYPE_LABEL, IDC_MAP_TYPE},
    {IDC_GEOCODER_LABEL, IDC_GEOCODER},
    {IDC_UID_LABEL, IDC_UID},
    {IDC_SPEED_UNIT_LABEL, IDC_SPEED_UNIT},
    {IDC_GPS_FIX},
    {IDC_GPS_FIX_HINT},
    {IDC_MAP_GROUP},
    {IDC_HOST_CHECK},
    {IDC_BROWSER_LABEL, IDC_BROWSER},
};

CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }


// The manager is a shared object, so it is freed and initialised in place. Save calls this after
// the new settings are written.
void RestartReverseGeocoding()
{
    CGPSAddreeParseManager* geocoding = CStaticObject<CGPSAddreeParseManager>::GetInstance();
    geocoding->Free();
    geocoding->Init();
}

int RowShow(bool shown) { return shown ? kRowShowShow : kRowShowHide; }

} // namespace map_page

CDlgSysMap::CDlgSysMap(wxWindow* parent)
    : CSettingsPage(parent, settings_msg::kTemplateSysMap), m_restartGeocoder(map_page::RestartReverseGeocoding)
{
    // The order below matters. The context must be complete before Open uses it, the controls must
    // exist before ShowValues fills them, and ShowUidRow comes last because it reads the controls
    // back and arranges all rows.
    SetClientSize(ConvertDialogToPixels(map_page::kTemplateSize));
    m_context.editions = settings_page::CurrentEditions();
    m_context.langType = CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType();
    CConfigPelquinINI& store = map_page::Store();
    m_context.mapTypes = sys_map_rules::ReadMapTypes(store);
    CreateControls();

    const sys_map_rules::Opening opening = sys_map_rules::Open(m_context, sys_map_rules::ReadStored(store));
    // A stored map type the list lacks is replaced at once.
    settings_rules::ApplyWrites(store, opening.writes);
    // The list is kept because the combo box yields only a position. Save and the UID row must
    // translate that position with the same list that filled the box.
    m_mapTypes = opening.mapTypes;
    // Save compares the selection with this value and does not update it, so a second save on the
    // same page is still measured against the type shown at opening.
    m_openingMapType = opening.openingMapType;
    ShowValues(opening);
    m_rows.ShowRow(map_page::kRowSpeedUnit, map_page::RowShow(opening.speedUnitVisible));
    m_rows.ShowRow(map_page::kRowGpsFix, map_page::RowShow(opening.gpsFixVisible));
    m_rows.ShowRow(map_page::kRowGpsFixHint, map_page::RowShow(opening.gpsFixVisible));
    // These two rows are hidden in every case, but their controls exist and are filled. TakeShown
    // reads them, and Save writes the host check back from its hidden box.
    m_rows.ShowRow(map_page::kRowHostCheck, kRowShowHide);
    m_rows.ShowRow(map_page::kRowBrowser, kRowShowHide);
    ShowUidRow();

    // Bound on the button itself, which the host may place in a window of its own.
    m_save->Bind(wxEVT_BUTTON, &CDlgSysMap::OnSaveClicked, this);
    Bind(wxEVT_COMBOBOX, &CDlgSysMap::OnMapTypeChanged, this, map_page::IDC_MAP_TYPE);
    Bind(wxEVT_COMBOBOX, &CDlgSysMap::OnGeocoderChanged, this, map_page::IDC_GEOCODER);
}

CDlgSysMap::~CDlgSysMap() = default;

void CDlgSysMap::CreateControls()
{
    // The page is the parent of each control and so owns it, which is why the raw pointers can be
    // dropped here. The labels and combo boxes start without a position of their own; the row
    // layout places them.
    const auto label = [this](int id, const wxString& text) { new wxStaticText(this, id, text); };
    const auto combo = [this](int id) {
        new CComboBox(this, id, wxRect(wxPoint(), map_page::kComboSize), CBS_DROPDOWNLIST);
    };
    const auto check = [this](int id, int textId) { new wxCheckBox(this, id, LanguageText(textId)); };

    label(map_page::IDC_MAP_TYPE_LABEL, LanguageText(39016));
    combo(map_page::IDC_MAP_TYPE);
    label(map_page::IDC_GEOCODER_LABEL, LanguageText(39529));
    combo(map_page::IDC_GEOCODER);
    label(map_page::IDC_UID_LABEL, "UID");
    auto* uid = new wxTextCtrl(this, map_page::IDC_UID, wxString(), wxDefaultPosition, map_page::kUidSize);
    uid->SetMaxLength(sys_map_rules::kUidMaxChars);
    label(map_page::IDC_SPEED_UNIT_LABEL, LanguageText(39035));
    combo(map_page::IDC_SPEED_UNIT);
    check(map_page::IDC_GPS_FIX, 39019);
    label(map_page::IDC_GPS_FIX_HINT, wxString());
    FindWindow(map_page::IDC_GPS_FIX_HINT)->Disable();
    check(map_page::IDC_MAP_GROUP, 39078);
    check(map_page::IDC_HOST_CHECK, 39046);
    label(map_page::IDC_BROWSER_LABEL, LanguageText(39059));
    combo(map_page::IDC_BROWSER);

    m_save = new wxButton(this, map_page::IDC_SAVE, LanguageText(39011), wxDefaultPosition, map_page::kSaveSize);
    if (m_context.editions.Is(18) && m_context.editions.IsSub(0))
        m_save->SetForegroundColour(*wxWHITE);
    // Where the host does not place it: the page's bottom right corner.
    const wxSize client = GetClientSize();
    // For a client area of 600 x 400 the button lands at 600 - 90 - 12 = 498 and 400 - 28 - 12 =
    // 360.
    m_save->Move(client.x - map_page::kSaveSize.x - map_page::kSaveMargin,
                 client.y - map_page::kSaveSize.y - map_page::kSaveMargin);

    settings_page::AlignLabelColumn(this, {map_page::IDC_MAP_TYPE_LABEL, map_page::IDC_GEOCODER_LABEL,
                                           map_page::IDC_UID_LABEL, map_page::IDC_SPEED_UNIT_LABEL});
    m_rows.m_pParent = this;
    m_rows.m_nStartX = map_page::kRowStartX;
    m_rows.m_nStartY = map_page::kRowStartY;
    // The first control of a row is added with the row gap and those after it with the control
    // gap: in row 0 the label gets 10 and the combo box 6.
    for (size_t row = 0; row < map_page::kRowControls.size(); ++row) {
        for (int id : map_page::kRowControls[row])
            m_rows.AddCtrl(static_cast<int>(row), id,
                           id == map_page::kRowControls[row].front() ? map_page::kRowGap : map_page::kCtrlGap);
    }
}

// The three getters return null for an id that is absent or belongs to another kind of control.
// The page's own calls use the result unchecked, so they may run only after CreateControls and
// with ids of the right kind.
CComboBox* CDlgSysMap::GetCombo(int id) const { return dynamic_cast<CComboBox*>(FindWindow(id)); }
wxTextCtrl* CDlgSysMap::GetEdit(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }
wxCheckBox* CDlgSysMap::GetCheck(int id) const { return dynamic_cast<wxCheckBox*>(FindWindow(id)); }
// IsShown reports the edit's own flag, so the answer does not depend on whether the page itself is
// visible.
bool CDlgSysMap::IsUidShown() const { return FindWindow(map_page::IDC_UID)->IsShown(); }

void CDlgSysMap::ShowValues(const sys_map_rules::Opening& opening)
{
    const sys_map_rules::Shown& shown = opening.shown;
    // Each combo box id is paired with its list and the position to select. A negative position
    // means that the stored value is not in the list.
    const std::pair<int, std::pair<sys_map_rules::ListItems, int>> combos[] = {
        {map_page::IDC_MAP_TYPE, {m_mapTypes, shown.mapTypeIndex}},
        {map_page::IDC_GEOCODER, {sys_map_rules::GeocoderList(), shown.geocoderIndex}},
        {map_page::IDC_SPEED_UNIT, {sys_map_rules::SpeedUnitList(), shown.speedUnitIndex}},
        {map_page::IDC_BROWSER, {{{0, -1, L"IE", 0}, {0, -1, L"Webkit", 1}}, shown.browserIndex}},
    };
    for (const auto& [id, list] : combos) {
        settings_page::FillCombo(GetCombo(id), list.first);
        GetCombo(id)->SetCurSel(list.second);
    }
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    GetEdit(map_page::IDC_UID)->ChangeValue(shown.uid);
    GetCheck(map_page::IDC_GPS_FIX)->SetValue(shown.gpsFix);
    GetCheck(map_page::IDC_MAP_GROUP)->SetValue(shown.mapGroup);
    GetCheck(map_page::IDC_HOST_CHECK)->SetValue(shown.googleHostCheck);
}

// The combo boxes are read as list positions, not setting values. The rules turn them into values
// through the lists, and a position without an entry yields no value.
sys_map_rules::Shown CDlgSysMap::TakeShown() const
{
    sys_map_rules::Shown shown;
    shown.mapTypeIndex = GetCombo(map_page::IDC_MAP_TYPE)->GetCurSel();
    shown.geocoderIndex = GetCombo(map_page::IDC_GEOCODER)->GetCurSel();
    shown.uid = GetEdit(map_page::IDC_UID)->GetValue().ToStdWstring();
    shown.speedUnitIndex = GetCombo(map_page::IDC_SPEED_UNIT)->GetCurSel();
    shown.gpsFix = GetCheck(map_page::IDC_GPS_FIX)->GetValue();
    shown.mapGroup = GetCheck(map_page::IDC_MAP_GROUP)->GetValue();
    shown.googleHostCheck = GetCheck(map_page::IDC_HOST_CHECK)->GetValue();
    shown.browserIndex = GetCombo(map_page::IDC_BROWSER)->GetCurSel();
    return shown;
}

void CDlgSysMap::ShowUidRow()
{
    // The visibility is worked out from the controls as they stand now, so both combo boxes must
    // already hold their new selection. Arrange follows ShowRow so that the layout takes the
    // change into account.
    m_rows.ShowRow(map_page::kRowUid, map_page::RowShow(sys_map_rules::UidVisible(m_mapTypes, TakeShown())));
    m_rows.Arrange();
    Refresh();
}

void CDlgSysMap::Save()
{
    // Everything the later steps need from the page is worked out or copied into locals before the
    // question is asked. After it, members may be touched only once the weak reference has been
    // checked.
    const sys_map_rules::Shown shown = TakeShown();
    const sys_map_rules::SaveResult result = sys_map_rules::Save(
        m_context, sys_map_rules::ReadStored(map_page::Store()), m_mapTypes, m_openingMapType, shown);
    // The restart question is a modal box: the page may be gone after it.
    const wxWeakRef<CDlgSysMap> self(this);
    const std::function<void()> restartGeocoder = m_restartGeocoder;
    settings_main::ISettingsMainWindow* main = settings_main::GetSettingsMainWindow();
    const std::unique_ptr<changed_setting::ITarget> target = main ? main->SettingTargetFor(this) : nullptr;
    // The first argument is 1 only when the selected map type differs from the one shown at
    // opening. The answer does not decide whether the settings are written; it is only passed on
    // to FinishSave.
    const int answer = m_restart(result.restartChanged ? 1 : 0, settings_rules::kRestartBitMap);
    // The writes come before the notifications below, so that whatever reads the store in response
    // finds the new values.
    settings_rules::ApplyWrites(map_page::Store(), result.writes);
    // The track playback pane's distance label follows the speed unit.
    if (target)
        target->Apply(changed_setting::Effect::TrackSpeedUnit);
    if (result.geocoderChanged && restartGeocoder)
        restartGeocoder();
    // The weak reference turns null when the page is destroyed, and then there is nothing left to
    // finish.
    if (self)
        settings_page::FinishSave(this, answer);
}

void CDlgSysMap::OnSaveClicked(wxCommandEvent&) { Save(); }

void CDlgSysMap::OnMapTypeChanged(wxCommandEvent& event)
{
    sys_map_rules::Shown shown = TakeShown();
    sys_map_rules::OnMapTypeChanged(m_context.editions, m_mapTypes, shown);
    // The GPS check is the only field the rule can alter, so it alone is copied back. For editions
    // other than 10 this sets the value it already had.
    GetCheck(map_page::IDC_GPS_FIX)->SetValue(shown.gpsFix);
    // The map type matters to the UID row as well, because the geocoder may be set to follow it.
    ShowUidRow();
    // Skip lets the event go on to further handlers, such as those of a parent window.
    event.Skip();
}

void CDlgSysMap::OnGeocoderChanged(wxCommandEvent& event)
{
    ShowUidRow();
    event.Skip();
}
