// The night driving page.
#include "plugin/config/libconfig_termsetup/pages/page_night.h"

#include "plugin/config/libconfig_termsetup/pages/adjust_edit.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/choice.h>
#include <algorithm>
#include <utility>
#include <wx/datetime.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

using namespace termsetup;

namespace {

// The factory returns a plain pointer: the page is a child window of parent, and wxWidgets deletes
// children together with their parent.
const TermPageRegistrar kNightPage{{3008, 8, 18200, TermPageCondition::kModel23,
                                    [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgNightSetup(parent); }}};

// List positions double as the switch value sent to the terminal, 0 off and 1 on, so the two texts
// must be appended in this order.
wxChoice* AddNightSwitch(wxWindow* page, int id, int x, int y)
{
    auto* list = new wxChoice(page, id, DluPoint(x, y), wxSize(DluX(80), -1));
    list->Append(TermText(11005)); // off
    list->Append(TermText(11004)); // on
    list->SetSelection(0);
    return list;
}

TimeOfDay NightPickerTime(const wxTimePickerCtrl* picker)
{
    TimeOfDay t;
    picker->GetTime(&t.hour, &t.minute, &t.second);
    return t;
}

} // namespace

CDlgNightSetup::CDlgNightSetup(wxWindow* parent) : CDlgCfgBase(parent, 4007)
{
    SetSize(DluSize(423, 310));
    // Pickers start at today's date, 00:00:00; only their times are sent.
    const wxDateTime midnight = wxDateTime::Today();
    const int labelX = 14;
    const int fieldX = 150;

    AddGroup(4187, 18202, 7, 4, 409, 100);
    AddLabel(4182, 18201, labelX, 22, 130, 10);
    m_speedSwitch = AddNightSwitch(this, 4181, fieldX, 20);
    AddLabel(4183, 18204, labelX, 42, 130, 10);
    wxTextCtrl* percent = AddEdit(kPercentEdit, fieldX, 40, 40, 14, 0, true);
    // Placed from the edit's actual rectangle, so the edit has to exist first; the range text
    // further down is placed from the spin button in the same way.
    auto* spin = new wxSpinButton(this, 4185, wxPoint(percent->GetRect().GetRight() + 2, DluY(40)), wxDefaultSize,
                                  wxSP_VERTICAL);
    // The button's own position is never used. The wide range leaves room on both sides of its
    // starting position, so both arrows raise events; a range starting at 0 would leave the down
    // arrow nothing to do.
    spin->SetRange(-1000000, 1000000);
    spin->Bind(wxEVT_SPIN_UP, [percent](wxSpinEvent& e) {
        AdjustEditNumber(percent, 0, 100, 1);
        // The veto keeps the button's position where it is, as the number lives in the edit.
        e.Veto();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [percent](wxSpinEvent& e) {
        AdjustEditNumber(percent, 0, 100, -1);
        e.Veto();
    });
    new wxStaticText(this, wxID_ANY, "(0~100)", wxPoint(spin->GetRect().GetRight() + 6, DluY(40) + 4));
    AddLabel(4087, 18205, labelX, 62, 130, 10);
    m_speedStart = new wxTimePickerCtrl(this, 4177, midnight, DluPoint(fieldX, 60), wxDefaultSize);
    AddLabel(4088, 18206, labelX, 82, 130, 10);
    m_speedEnd = new wxTimePickerCtrl(this, 4178, midnight, DluPoint(fieldX, 80), wxDefaultSize);

    AddGroup(4188, 18203, 7, 112, 409, 80);
    AddLabel(4085, 18201, labelX, 130, 130, 10);
    m_movementSwitch = AddNightSwitch(this, 1016, fieldX, 128);
    AddLabel(4089, 18205, labelX, 150, 130, 10);
    m_moveStart = new wxTimePickerCtrl(this, 4179, midnight, DluPoint(fieldX, 148), wxDefaultSize);
    AddLabel(4090, 18206, labelX, 170, 130, 10);
    m_moveEnd = new wxTimePickerCtrl(this, 4180, midnight, DluPoint(fieldX, 168), wxDefaultSize);

    percent->Bind(wxEVT_TEXT, &CDlgNightSetup::OnPercentChanged, this);
}

// Maps a control id to its picker; an id other than these four gives nullptr, which the caller has
// to expect.
wxTimePickerCtrl* CDlgNightSetup::Picker(int id) const
{
    switch (id) {
    case 4177: return m_speedStart;
    case 4178: return m_speedEnd;
    case 4179: return m_moveStart;
    case 4180: return m_moveEnd;
    default: return nullptr;
    }
}

// Runs on typing and also on SetValue from ApplyAnswer, so both ways in obey the same limits: 150
// turns into 100 at once.
void CDlgNightSetup::OnPercentChanged(wxCommandEvent& event)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!edit)
        return;
    if (const auto clamped = ClampPercentText(edit->GetValue().ToStdWstring())) {
        // ChangeValue raises no wxEVT_TEXT, so the handler does not call itself. Replacing the
        // text moves the caret, hence the move to the end on the next line.
        edit->ChangeValue(*clamped);
        edit->SetInsertionPointEnd();
    }
}

// Collects the controls as they stand. The percentage stays text here and becomes a number in
// BuildNightSpeed.
NightRule CDlgNightSetup::SpeedRule() const
{
    // A list without a selection reports -1, which would go out as byte 0xFF; max turns it into 0,
    // off.
    return NightRule{std::max(m_speedSwitch->GetSelection(), 0), EditText(kPercentEdit), NightPickerTime(m_speedStart),
                     NightPickerTime(m_speedEnd)};
}

NightRule CDlgNightSetup::MovementRule() const
{
    // The movement value has no percentage, so that member stays empty and BuildNightMovement does
    // not read it.
    return NightRule{std::max(m_movementSwitch->GetSelection(), 0), std::wstring(), NightPickerTime(m_moveStart),
                     NightPickerTime(m_moveEnd)};
}

// Shows one rule's answer, touching just the controls whose field is set. The percentage edit is
// looked up by id rather than passed in, because ReadNightValue fills percent for the speed rule
// alone.
void CDlgNightSetup::ApplyAnswer(const NightAnswer& answer, wxChoice* list, wxTimePickerCtrl* start,
                                 wxTimePickerCtrl* end)
{
    if (answer.switchPos)
        list->SetSelection(*answer.switchPos);
    if (answer.percent) {
        // Through the edit's change rule, which clamps to 0-100.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kPercentEdit)))
            edit->SetValue(*answer.percent);
    }
    // The pickers keep their dates and take the answer's times.
    for (auto [picker, time] : {std::pair{start, answer.start}, std::pair{end, answer.end}}) {
        if (time)
            picker->SetTime(time->hour, time->minute, time->second);
    }
}

int CDlgNightSetup::GetParam()
{
    NightAnswer speed;
    NightAnswer movement;
    const int ok = ReadNightRules(speed, movement);
    // After a failed read the controls keep what they showed, even if some items had already been
    // stored in the answers.
    if (ok) {
        ApplyAnswer(speed, m_speedSwitch, m_speedStart, m_speedEnd);
        ApplyAnswer(movement, m_movementSwitch, m_moveStart, m_moveEnd);
    }
    Refresh();
    return ok;
}

int CDlgNightSetup::SetParam()
{
    // No check comes before the write: OnPercentChanged has already limited the number to 0-100,
    // and a text without a number goes out as 0.
    return WriteNightRules(SpeedRule(), MovementRule());
}
