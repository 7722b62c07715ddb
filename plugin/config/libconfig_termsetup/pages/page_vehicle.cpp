// The vehicle and reporting page.
#include "plugin/config/libconfig_termsetup/pages/page_vehicle.h"

#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace termsetup;

namespace {

// Builds the vehicle and reporting page from a table of rows and moves its settings between the
// controls and the terminal. The registrar hands the page registry a factory, and the constructor
// creates the controls and shows the initial values. Reading and saving both start by copying the
// controls into m_values, the state the methods share. A read then applies the answer's items and
// shows the result, while a save validates, tries the list on a scratch buffer and then writes it.
const TermPageRegistrar kCarSetupPage{{3002, 2, 14005, TermPageCondition::kAlways,
                                       [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgCarSetup(parent); }}};

// One row of the page: label, edit, unit (a language id or a fixed text) and,
// for the edits with a range, the range label right after the unit.
struct VehicleRow {
    // Selects the VehicleFieldInfo that supplies the label text, the edit's control id and its
    // length limit; the row itself adds the layout and the unit.
    VehicleField field;
    int labelCtrl;
    int unitCtrl;
    int unitTextId;          // 0: unitText as it stands
    const wchar_t* unitText; // appended after the language text
    const wchar_t* range;    // the range label's text, null for none
    int column;              // 0 left, 1 right
    int y;                   // dialog units
};

constexpr int kVehicleUnitSeconds = 12015;
constexpr int kVehicleUnitMetres = 12028;
// The constructor creates controls in this order, which by default is also the order of the Tab
// key, so left and right rows alternate.
constexpr VehicleRow kVehicleRows[] = {
    // Driving-time group.
    {kVehMaximumSpeed, 1178, 1301, 0, L"(km/h)", L"(0~300)", 0, 16},
    {kVehOverspeedDuration, 1180, 1184, kVehicleUnitSeconds, L"", nullptr, 1, 16},
    {kVehOdometer, 1179, 1303, 0, L"(1/10km)", nullptr, 0, 32},
    {kVehDayDriving, 1143, 1146, kVehicleUnitSeconds, L"", nullptr, 1, 32},
    {kVehContinuousDriving, 1137, 1139, kVehicleUnitSeconds, L"", nullptr, 0, 48},
    {kVehMaximumParking, 1145, 1148, kVehicleUnitSeconds, L"", nullptr, 1, 48},
    {kVehMinimumRest, 1144, 1147, kVehicleUnitSeconds, L"", nullptr, 0, 64},
    {kVehFatigueWarning, 1188, 1190, kVehicleUnitSeconds, L"", L"(1~65535)", 1, 64},
    {kVehOverspeedWarning, 1185, 1332, 0, L"(1/10Km/h)", L"(0~65535)", 0, 80},
    // Report intervals.
    {kVehIntervalSleeping, 1150, 1152, kVehicleUnitSeconds, L"", nullptr, 0, 184},
    {kVehIntervalEmergency, 1153, 1155, kVehicleUnitSeconds, L"", nullptr, 1, 184},
    {kVehIntervalDefault, 1156, 1158, kVehicleUnitSeconds, L"", nullptr, 0, 200},
    {kVehIntervalNoDriver, 1160, 1177, kVehicleUnitSeconds, L"", nullptr, 1, 200},
    // Report distances.
    {kVehDistanceDefault, 1162, 1170, kVehicleUnitMetres, L"", nullptr, 0, 240},
    {kVehDistanceNoDriver, 1164, 1171, kVehicleUnitMetres, L"", nullptr, 1, 240},
    {kVehDistanceSleeping, 1163, 1172, kVehicleUnitMetres, L"", nullptr, 0, 256},
    {kVehDistanceEmergency, 1165, 1173, kVehicleUnitMetres, L"", nullptr, 1, 256},
    {kVehTurnAngle, 1174, 1176, 16305, L"", L"(0~179)", 0, 272},
};
// Where the columns start; the right one leaves the left one room for a unit
// and a range label.
constexpr int kVehicleColumnX[2] = {14, 236};

// The index in these arrays is the value kept in m_values.strategy, so ids and texts must stay in
// the same order. The scheme arrays below follow the same rule.
constexpr int kVehicleStrategyIds[kReportStrategyCount] = {1219, 1220, 1221};
constexpr int kVehicleStrategyTexts[kReportStrategyCount] = {12087, 12088, 12089};
constexpr int kVehicleSchemeIds[kReportSchemeCount] = {1223, 1224};
constexpr int kVehicleSchemeTexts[kReportSchemeCount] = {12091, 12092};

// The warning differences are read into fields that never show.
bool IsHiddenVehicleField(VehicleField field)
{
    // The edits of these fields are still created, because TakeFromControls reads a text for each
    // field; a hidden edit carries its value from a read through to the next save.
    return field == kVehOverspeedWarning || field == kVehFatigueWarning;
}

} // namespace

CDlgCarSetup::CDlgCarSetup(wxWindow* parent) : CDlgCfgBase(parent, 1009)
{
    SetSize(DluSize(423, 359));
    AddGroup(1136, 12016, 7, 3, 409, 96);
    AddGroup(1218, 12086, 7, 102, 409, 30);
    AddGroup(1222, 12090, 7, 135, 409, 30);
    AddGroup(1149, 12021, 7, 170, 409, 48);
    AddGroup(1159, 12025, 7, 226, 409, 64);

    for (const VehicleRow& row : kVehicleRows) {
        const VehicleFieldInfo& info = VehicleFieldAt(row.field);
        // In the left column the label starts at 14, the edit at 116 and the unit at 163. The
        // unit's 46 units end at 209, and the right column begins at 236.
        const int x = kVehicleColumnX[row.column];
        wxWindow* label = AddLabel(row.labelCtrl, info.labelId, x, row.y + 2, 100, 10);
        wxTextCtrl* edit = AddEdit(info.ctrlId, x + 102, row.y, 44, 12, info.maxChars, true);
        // The language text comes first and the fixed text after it; in the table one of the two
        // is empty.
        const wxString unit = (row.unitTextId ? TermText(row.unitTextId) : wxString()) + row.unitText;
        wxWindow* unitLabel = AddLabelText(row.unitCtrl, unit, x + 149, row.y + 2, row.column == 0 ? 46 : 32, 10);
        // The range label follows the unit's text, whatever the font makes of it.
        wxWindow* rangeLabel = nullptr;
        if (row.range) {
            const int unitWidth = unitLabel->GetTextExtent(unit).x;
            // The text extent is in pixels, so the label is resized in pixels too, and only the
            // gap after it is converted from dialog units.
            unitLabel->SetSize(unitWidth, unitLabel->GetSize().y);
            rangeLabel = new wxStaticText(this, wxID_ANY, row.range,
                                          wxPoint(unitLabel->GetPosition().x + unitWidth + DluX(3), DluY(row.y + 2)));
        }
        // Only edits with a balloon rule get the focus handler.
        if (VehicleBalloonFor(info.ctrlId))
            edit->Bind(wxEVT_KILL_FOCUS, &CDlgCarSetup::OnBalloonEditLeft, this);
        if (IsHiddenVehicleField(row.field)) {
            // The range label is null for rows without a range. The cast gives the list a single
            // element type.
            for (wxWindow* control : {label, static_cast<wxWindow*>(edit), unitLabel, rangeLabel}) {
                if (control)
                    control->Hide();
            }
        }
    }
    for (int i = 0; i < kReportStrategyCount; ++i) {
        // wxRB_GROUP on the first button starts a new group, and the buttons created after it join
        // until the next one with that style.
        m_strategy[i] = new wxRadioButton(this, kVehicleStrategyIds[i], TermText(kVehicleStrategyTexts[i]),
                                          DluPoint(18 + 120 * i, 114), DluSize(115, 12), i == 0 ? wxRB_GROUP : 0);
    }
    // Stands for "nothing chosen": selecting this hidden button clears the visible ones. It must
    // be created before the first scheme button, whose wxRB_GROUP would otherwise take it into the
    // wrong group.
    m_strategyNone = new wxRadioButton(this, wxID_ANY, wxString(), DluPoint(0, 114), DluSize(8, 12));
    m_strategyNone->Hide();
    for (int i = 0; i < kReportSchemeCount; ++i) {
        m_scheme[i] = new wxRadioButton(this, kVehicleSchemeIds[i], TermText(kVehicleSchemeTexts[i]), DluPoint(18 + 120 * i, 147),
                                        DluSize(i == 0 ? 115 : 200, 12), i == 0 ? wxRB_GROUP : 0);
    }
    m_schemeNone = new wxRadioButton(this, wxID_ANY, wxString(), DluPoint(0, 147), DluSize(8, 12));
    m_schemeNone->Hide();
    // Has to come last, since it writes to the edits and radio buttons created above.
    ShowValues();
}

void CDlgCarSetup::TakeFromControls()
{
    for (int field = 0; field < kVehFieldCount; ++field)
        m_values.texts[field] = EditText(VehicleFieldAt(field).ctrlId);
    // With the hidden button selected neither loop finds a match, and -1 remains as the mark for
    // no choice.
    m_values.strategy = -1;
    m_values.scheme = -1;
    for (int i = 0; i < kReportStrategyCount; ++i) {
        if (m_strategy[i]->GetValue())
            m_values.strategy = i;
    }
    for (int i = 0; i < kReportSchemeCount; ++i) {
        if (m_scheme[i]->GetValue())
            m_values.scheme = i;
    }
}

void CDlgCarSetup::ShowValues()
{
    for (int field = 0; field < kVehFieldCount; ++field)
        SetEditText(VehicleFieldAt(field).ctrlId, m_values.texts[field]);
    // A value outside the list selects the hidden button, so the next TakeFromControls turns it
    // into -1.
    const int strategy = m_values.strategy;
    const int scheme = m_values.scheme;
    (strategy >= 0 && strategy < kReportStrategyCount ? m_strategy[strategy] : m_strategyNone)->SetValue(true);
    (scheme >= 0 && scheme < kReportSchemeCount ? m_scheme[scheme] : m_schemeNone)->SetValue(true);
}

int CDlgCarSetup::GetParam()
{
    // Fields the answer does not carry keep what they show.
    TakeFromControls();
    // Items change m_values only; the controls follow below if the read succeeded, and otherwise
    // keep what they showed.
    const int result = ReadParams(VehicleQueryIds(), [this](const TermParamItem& item) {
        ApplyVehicleItem(m_values, item.id, item.value, item.length);
    });
    if (result)
        ShowValues();
    Refresh();
    return result;
}

// Returns 0 without sending anything when validation or the dry run refuses; only validation shows
// a message. Otherwise the result of WriteParams is returned.
int CDlgCarSetup::SetParam()
{
    TakeFromControls();
    if (const auto fault = ValidateVehicle(m_values)) {
        TipMessage(VehicleFaultText(*fault), 0);
        return 0;
    }
    // Dry run first: a list the writers refuse is not sent in part.
    ConfigExchangeBuffer scratch{};
    TermParamWriter check(scratch);
    if (!BuildVehicleSetList(m_values, check))
        return 0;
    // Builds the list again from the same m_values the dry run used, this time into the writer
    // that is sent.
    const int result = WriteParams([this](TermParamWriter& writer) { BuildVehicleSetList(m_values, writer); });
    Refresh();
    return result;
}

void CDlgCarSetup::OnBalloonEditLeft(wxFocusEvent& event)
{
    // wxWidgets needs focus events passed on, or the native control may not handle losing the
    // focus properly.
    event.Skip();
    TakeFromControls();
    const int id = event.GetId();
    const auto range = VehicleBalloonFor(id);
    // The balloon only informs: the focus still moves on and the text stays as typed.
    if (range && VehicleBalloonNeeded(id, EditText(id)))
        ShowRangeBalloon(FindWindow(id), range->text);
}
