// The time-slot photo page.
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots.h"

#include "plugin/config/libconfig_termsetup/pages/adjust_edit.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"

#include <wx/datetime.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

using namespace termsetup;

namespace {

const TermPageRegistrar kPhotoSlotsPage{{3005, 4, 18000, TermPageCondition::kModel24,
                                         [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgRegion(parent); }}};

} // namespace

// Builds one row per slot: start picker, end picker, interval edit, spin button and range text,
// all with ids counted up from the row index.
CDlgRegion::CDlgRegion(wxWindow* parent) : CDlgCfgBase(parent, 4001)
{
    SetSize(DluSize(423, 316));
    AddGroup(4065, 18000, 7, 4, 409, 226);
    AddLabel(4066, 18001, 20, 20, 90, 10);
    AddLabel(4067, 18002, 130, 20, 90, 10);
    AddLabel(4068, 18003, 240, 20, 90, 10);
    // Every picker starts at the time the page was made.
    const wxDateTime now = wxDateTime::Now();
    for (int k = 0; k < kPhotoSlots; ++k) {
        const size_t slot = static_cast<size_t>(k);
        // Rows are 23 dialog units apart; the eighth (k = 7) starts at 197, still inside the group
        // box, which ends at 230.
        const int y = 36 + k * 23;
        // Start pickers take 4048 to 4055 and end pickers follow from 4056, so more than eight
        // slots would make the two id ranges overlap.
        m_start[slot] = new wxTimePickerCtrl(this, 4048 + k, now, DluPoint(20, y), wxDefaultSize);
        m_end[slot] = new wxTimePickerCtrl(this, 4056 + k, now, DluPoint(130, y), wxDefaultSize);
        wxTextCtrl* interval = AddEdit(kFirstIntervalEdit + k, 240, y, 40, 14, 0, false);
        auto* spin = new wxSpinButton(this, kFirstSpin + k, wxPoint(interval->GetRect().GetRight() + 2, DluY(y)),
                                      wxDefaultSize, wxSP_VERTICAL);
        // Range and veto serve to raise an event for each arrow while the button's own position
        // stays put; the interval itself lives in the edit.
        spin->SetRange(-1000000, 1000000);
        spin->Bind(wxEVT_SPIN_UP, [interval](wxSpinEvent& e) {
            AdjustEditNumber(interval, 0, 255, 1);
            e.Veto();
        });
        spin->Bind(wxEVT_SPIN_DOWN, [interval](wxSpinEvent& e) {
            AdjustEditNumber(interval, 0, 255, -1);
            e.Veto();
        });
        new wxStaticText(this, wxID_ANY, "(0~255)", wxPoint(spin->GetRect().GetRight() + 6, DluY(y) + 4));
        // One handler serves the intervals of all rows and finds the edit concerned from the
        // event.
        interval->Bind(wxEVT_TEXT, &CDlgRegion::OnIntervalChanged, this);
    }
}

void CDlgRegion::OnIntervalChanged(wxCommandEvent& event)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!edit)
        return;
    if (const auto clamped = ClampIntervalText(edit->GetValue().ToStdWstring())) {
        // ChangeValue raises no new text event, so correcting the text does not start the handler
        // again.
        edit->ChangeValue(*clamped);
        edit->SetInsertionPointEnd();
    }
}

// Takes a snapshot of the rows for checking and writing. Slots hold hours and minutes; the seconds
// are read because GetTime asks for them, then dropped. Intervals stay raw text, so that
// validation sees what was typed.
PhotoSlots CDlgRegion::ReadSlots() const
{
    PhotoSlots slots;
    for (int k = 0; k < kPhotoSlots; ++k) {
        const size_t i = static_cast<size_t>(k);
        int second = 0;
        m_start[i]->GetTime(&slots[i].startHour, &slots[i].startMinute, &second);
        m_end[i]->GetTime(&slots[i].endHour, &slots[i].endMinute, &second);
        slots[i].interval = EditText(kFirstIntervalEdit + k);
    }
    return slots;
}

// Shows the message for the refusal that ValidatePhotoSlots returns. Focus moves to the slot's
// interval edit when the interval is at fault; for other refusals it stays where it was.
bool CDlgRegion::Validate(const PhotoSlots& slots)
{
    const auto refusal = ValidatePhotoSlots(slots);
    if (!refusal)
        return true;
    TipMessageById(refusal->textId);
    if (refusal->focusInterval) {
        if (wxWindow* edit = FindWindow(kFirstIntervalEdit + refusal->slot))
            edit->SetFocus();
    }
    return false;
}

int CDlgRegion::SetParam()
{
    // The same snapshot is checked and written, so what goes out is exactly what passed. A refusal
    // returns 0 before anything is sent.
    const PhotoSlots slots = ReadSlots();
    if (!Validate(slots))
        return 0;
    return WritePhotoSlots(slots);
}
