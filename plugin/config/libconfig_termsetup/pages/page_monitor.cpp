// The monitoring and image page.
#include "plugin/config/libconfig_termsetup/pages/page_monitor.h"

#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using namespace termsetup;

namespace {

const TermPageRegistrar kMonitorSetupPage{
    {3001, 1, 14002, TermPageCondition::kAlways,
     [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgMonitorSetup(parent); }}};

// One edit row: label, edit, then an optional unit and hint.
enum class MonitorHint { kNone, kCallLimit, kDigits, kRange };
// Holds only a row's place and hint; control id, label text and length limit come from
// MonitorFieldAt(field). The order of the rows is therefore free and need not follow the field
// numbers.
struct MonitorRow {
    MonitorField field;
    int x;         // left edge of the label, dialog units
    int y;
    int labelWidth;
    int editWidth;
    int unitCtrl;  // "(s)" beside the call limits, 0 none
    int hintCtrl;
    MonitorHint hint;
};

constexpr MonitorRow kMonitorRows[] = {
    // Call limits.
    {kMonCallLimit, 14, 31, 120, 70, 1086, 1324, MonitorHint::kCallLimit},
    {kMonMonthLimit, 14, 47, 120, 70, 1089, 1327, MonitorHint::kCallLimit},
    {kMonPrivilegedSms, 14, 63, 120, 70, 0, 1325, MonitorHint::kDigits},
    {kMonMonitorNumber, 14, 79, 120, 70, 0, 1326, MonitorHint::kDigits},
    // Image: contrast and chroma under the quality, brightness and saturation beside.
    {kMonContrast, 14, 136, 70, 40, 0, 1335, MonitorHint::kRange},
    {kMonChroma, 14, 152, 70, 40, 0, 1336, MonitorHint::kRange},
    {kMonBrightness, 214, 120, 70, 40, 0, 1337, MonitorHint::kRange},
    {kMonSaturation, 214, 136, 70, 40, 0, 1338, MonitorHint::kRange},
    // Related numbers.
    {kMonPlatformPhone, 14, 186, 150, 80, 0, 1330, MonitorHint::kDigits},
    {kMonFactoryResetNumber, 14, 202, 150, 80, 0, 1331, MonitorHint::kDigits},
    {kMonSmsAlarmNumber, 14, 218, 150, 80, 0, 1332, MonitorHint::kDigits},
    {kMonPlatformSms, 14, 234, 150, 80, 0, 1333, MonitorHint::kDigits},
    {kMonResetNumber, 14, 250, 150, 80, 0, 1334, MonitorHint::kDigits},
};

constexpr int kMonitorAutoAnswerId = 1082;
constexpr int kMonitorAccAnswerId = 1083;
constexpr int kMonitorQualityId = 1329;

} // namespace

CDlgMonitorSetup::CDlgMonitorSetup(wxWindow* parent) : CDlgCfgBase(parent, 1007)
{
    AddGroup(1081, 12059, 7, 3, 409, 96);
    AddGroup(1090, 12066, 7, 106, 409, 62);
    AddGroup(1262, 12168, 7, 172, 409, 96);

    m_autoAnswer = new wxRadioButton(this, kMonitorAutoAnswerId, TermText(12060), DluPoint(18, 15), DluSize(120, 12),
                                     wxRB_GROUP);
    m_accAnswer = new wxRadioButton(this, kMonitorAccAnswerId, TermText(12061), DluPoint(146, 15), DluSize(265, 12));
    // Hidden third member of the radio group. While it is selected both visible buttons are off,
    // which shows that no strategy has been read or chosen yet. It must be created after the other
    // two and without wxRB_GROUP, or it would form a group of its own.
    m_noAnswer = new wxRadioButton(this, wxID_ANY, wxString(), DluPoint(0, 15), DluSize(8, 12));
    m_noAnswer->Hide();
    m_noAnswer->SetValue(true);
    // A click stores the strategy at once, because TakeFromControls does not read the radio
    // buttons.
    m_autoAnswer->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_values.strategy = 0; });
    m_accAnswer->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_values.strategy = 1; });

    const wxString digitHint = MonitorDigitHint();
    for (const MonitorRow& row : kMonitorRows) {
        const MonitorFieldInfo& info = MonitorFieldAt(row.field);
        AddLabel(info.labelCtrl, info.labelId, row.x, row.y + 2, row.labelWidth, 10);
        // Positions run from left to right: a call limit row has its label at 14, the edit at 14 +
        // 120 + 4 = 138 and the unit at 138 + 70 + 3 = 211. The unit moves the hint to 235, which
        // leaves it 409 - 235 = 174 units.
        const int editX = row.x + row.labelWidth + 4;
        wxTextCtrl* edit = AddEdit(info.ctrlId, editX, row.y, row.editWidth, 12, info.maxChars, true);
        int hintX = editX + row.editWidth + 3;
        if (row.unitCtrl) {
            AddLabel(row.unitCtrl, 12015, hintX, row.y + 2, 22, 10);
            hintX += 24;
        }
        wxString hint;
        switch (row.hint) {
        case MonitorHint::kCallLimit:
            hint = TermText(16300);
            break;
        case MonitorHint::kDigits:
            hint = digitHint;
            break;
        case MonitorHint::kRange:
            hint = wxString(L"(") + MonitorBalloonRangeText(info.ctrlId) + L")";
            break;
        case MonitorHint::kNone:
            break;
        }
        AddLabelText(row.hintCtrl, hint, hintX, row.y + 2, 409 - hintX, 10);
        // The range text is null for a field without a range, so only edits that have one get the
        // check on leaving.
        if (MonitorBalloonRangeText(info.ctrlId))
            edit->Bind(wxEVT_KILL_FOCUS, &CDlgMonitorSetup::OnBalloonEditLeft, this);
    }

    AddLabel(1092, 12067, 14, 122, 70, 10);
    m_quality = new wxChoice(this, kMonitorQualityId, DluPoint(88, 119), DluSize(44, 15));
    // Entry 0 shows 1, so m_values.qualityIndex is one less than the number on screen.
    for (int quality = 1; quality <= kQualityEntries; ++quality)
        m_quality->Append(wxString::Format(L"%d", quality));
    // Starts without a choice, so a quality that was neither read nor picked is carried as index
    // -1 instead of looking like a real setting.
    m_quality->SetSelection(wxNOT_FOUND);
    AddLabelText(1328, MonitorQualityHint(), 135, 122, 70, 10);
}

// Shows the strategy and keeps it. A value that fits neither button leaves the radio buttons alone
// but is still stored, so a later SetParam works with the terminal's own value unless the user
// clicks a button.
void CDlgMonitorSetup::ShowAnswerStrategy(uint32_t value)
{
    switch (RadiosForStrategy(value)) {
    case StrategyRadios::kAuto:
        m_autoAnswer->SetValue(true);
        break;
    case StrategyRadios::kAcc:
        m_accAnswer->SetValue(true);
        break;
    case StrategyRadios::kUnchanged:
        break;
    }
    m_values.strategy = value;
}

// Copies the edits and the quality into m_values. The strategy is left out on purpose of the data
// flow: it is kept current by the radio handlers and ShowAnswerStrategy.
void CDlgMonitorSetup::TakeFromControls()
{
    for (int field = 0; field < kMonFieldCount; ++field)
        m_values.texts[field] = EditText(MonitorFieldAt(field).ctrlId);
    const int selection = m_quality->GetSelection();
    m_values.qualityIndex = selection == wxNOT_FOUND ? -1 : selection;
}

void CDlgMonitorSetup::ShowTexts()
{
    for (int field = 0; field < kMonFieldCount; ++field)
        SetEditText(MonitorFieldAt(field).ctrlId, m_values.texts[field]);
}

int CDlgMonitorSetup::GetParam()
{
    // Taken first because ShowTexts rewrites every edit after the read: a field the answer does
    // not hold then gets back the text it already showed.
    TakeFromControls();
    bool strategySeen = false;
    const int result = ReadParams(MonitorQueryIds(), [&](const TermParamItem& item) {
        ApplyMonitorItem(m_values, item.id, item.value, item.length);
        // Remembers whether the answer held the strategy at all. Without this, an answer lacking
        // it would set the radio buttons from whatever m_values held before and could deselect the
        // hidden one.
        strategySeen = strategySeen || item.id == kParamAnswerStrategy;
    });
    // After a failed read the controls are not touched and keep what the user sees.
    if (result) {
        if (strategySeen)
            ShowAnswerStrategy(m_values.strategy);
        m_quality->SetSelection(m_values.qualityIndex >= 0 ? m_values.qualityIndex : wxNOT_FOUND);
        ShowTexts();
    }
    Refresh();
    return result;
}

// Works in a fixed order: take the controls, validate, build the list once as a trial, then send.
// Each failed step returns before WriteParams, so nothing reaches the terminal.
int CDlgMonitorSetup::SetParam()
{
    TakeFromControls();
    if (const auto fault = ValidateMonitor(m_values)) {
        TipMessage(MonitorFaultText(*fault), 0);
        return 0;
    }
    // Dry run first: a list the writers refuse is not sent in part.
    ConfigExchangeBuffer scratch{};
    // This writer fills only the local scratch buffer, which is dropped on return; the trial
    // matters for its result and for refusedCtrl.
    TermParamWriter check(scratch);
    int refusedCtrl = 0;
    if (!BuildMonitorSetList(m_values, check, refusedCtrl)) {
        // refusedCtrl is a control id, so the table is searched for its field to name that field's
        // label in the tip.
        for (int field = 0; field < kMonFieldCount; ++field) {
            if (MonitorFieldAt(field).ctrlId == refusedCtrl)
                return TipField(MonitorFieldAt(field).labelId, kMonitorReasonTooLong);
        }
        return 0;
    }
    // The list is built again into the real writer. The m_values are the same as in the trial, so
    // the result and the refused id are not looked at again.
    const int result = WriteParams([this](TermParamWriter& writer) {
        int refused = 0;
        BuildMonitorSetList(m_values, writer, refused);
    });
    Refresh();
    return result;
}

void CDlgMonitorSetup::OnBalloonEditLeft(wxFocusEvent& event)
{
    // The native edit needs the focus event too; without Skip its own handling of losing the focus
    // would not run.
    event.Skip();
    TakeFromControls();
    const int id = event.GetId();
    // The balloon only informs: the text stays as typed, and SetParam does its own validation. The
    // range text can be appended without a null test because the constructor binds this handler
    // only to edits that have one.
    if (MonitorBalloonNeeded(id, EditText(id)))
        ShowBalloon(FindWindow(id), TermTextW(17002) + MonitorBalloonRangeText(id), wxICON_ERROR);
}
