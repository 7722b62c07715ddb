// Page 3004, alarm parameters.
#include "plugin/config/libconfig_termsetup/pages/dlg_alarm_setup.h"

#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/textctrl.h>

namespace {

// Shows the terminal's alarm parameters as text edits and moves them to and from m_fields.
// GetParam and SetParam both begin with ReadEdits, so m_fields mirrors the edits before items are
// applied or checked; after a successful read ShowFields puts the result back. Parsing, checks and
// the write list are left to the rules functions, which the exchange calls of the base class reach
// through the callbacks given to them. The static registrar hands the page table a factory for
// this page.
const TermPageRegistrar kAlarmSetupPage{{CDlgAlarmSetup::kPageId, 4, 14000, TermPageCondition::kAlways,
                                         [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgAlarmSetup(parent); }}};

struct AlarmSetupEdit {
    int id;
    std::wstring termsetup::AlarmSetupFields::*field;
};
// The hidden edits 1217, 1219 and 1221 are listed too, so values read for them survive the
// ReadEdits at the start of the next exchange.
const AlarmSetupEdit kAlarmSetupEdits[] = {
    {1200, &termsetup::AlarmSetupFields::mask},          {1202, &termsetup::AlarmSetupFields::smsSwitch},
    {1206, &termsetup::AlarmSetupFields::photoSwitch},   {1208, &termsetup::AlarmSetupFields::photoStore},
    {1207, &termsetup::AlarmSetupFields::keyFlags},      {1215, &termsetup::AlarmSetupFields::fenceRadius},
    {1217, &termsetup::AlarmSetupFields::collisionTime}, {1219, &termsetup::AlarmSetupFields::collisionAccel},
    {1221, &termsetup::AlarmSetupFields::rolloverAngle},
};

} // namespace

CDlgAlarmSetup::CDlgAlarmSetup(wxWindow* parent) : CDlgCfgBase(parent, kTemplateId)
{
    AddGroup(1198, 12002, 7, 7, 409, 84);
    AddLabel(1199, 12003, 15, 24, 90, 10);
    AddEdit(1200, 108, 22, 80, 12, 9, true);
    AddLabel(1201, 12004, 215, 24, 100, 10);
    AddEdit(1202, 318, 22, 80, 12, 9, true);
    AddLabel(1203, 12005, 15, 46, 90, 10);
    AddEdit(1206, 108, 44, 80, 12, 9, true);
    AddLabel(1204, 12006, 215, 46, 100, 10);
    AddEdit(1208, 318, 44, 80, 12, 9, true);
    AddLabel(1205, 12007, 15, 68, 90, 10);
    AddEdit(1207, 108, 66, 80, 12, 9, true);

    AddGroup(1265, 16602, 7, 100, 409, 36);
    AddLabel(1214, 16603, 15, 117, 90, 10);
    AddEdit(1215, 108, 115, 80, 12, 5, true);
    AddLabel(1266, 12028, 192, 117, 20, 10);
    AddLabelText(wxID_ANY, wxS("(0~65535)"), 214, 117, 50, 10);

    // Read into hidden fields, never written.
    AddGroup(1267, 16301, 7, 145, 409, 80);
    AddLabel(1216, 16302, 15, 162, 90, 10);
    AddEdit(1217, 108, 160, 80, 12, 9, true);
    AddLabelText(1268, wxS("(4ms)"), 192, 162, 30, 10);
    AddLabel(1218, 16303, 15, 184, 90, 10);
    AddEdit(1219, 108, 182, 80, 12, 9, false);
    AddLabelText(1269, wxS("(0~79)(0.1g)"), 192, 184, 50, 10);
    AddLabel(1220, 16304, 15, 206, 90, 10);
    AddEdit(1221, 108, 204, 80, 12, 9, true);
    AddLabelText(1334, wxS("(0~255)"), 214, 206, 40, 10);
    AddLabelText(1335, wxString(), 250, 206, 10, 10);
    AddLabel(1270, 16305, 192, 206, 20, 10);
    // Each control of the collision group is hidden by its id, the group box and labels included;
    // one missing here would stay visible. A hidden edit still holds its text.
    for (int id : {1267, 1216, 1218, 1220, 1268, 1269, 1334, 1335, 1270, 1217, 1219, 1221}) {
        if (wxWindow* control = FindWindow(id))
            control->Hide();
    }
    if (wxWindow* radius = FindWindow(1215))
        radius->Bind(wxEVT_KILL_FOCUS, &CDlgAlarmSetup::OnKillFocusFenceRadius, this);
}

void CDlgAlarmSetup::ReadEdits()
{
    for (const AlarmSetupEdit& edit : kAlarmSetupEdits)
        m_fields.*edit.field = EditText(edit.id);
}

void CDlgAlarmSetup::ShowFields()
{
    for (const AlarmSetupEdit& edit : kAlarmSetupEdits)
        SetEditText(edit.id, m_fields.*edit.field);
}

int CDlgAlarmSetup::GetParam()
{
    ReadEdits();
    const int ok = ReadParams(termsetup::AlarmSetupReadIds(), [this](const termsetup::TermParamItem& item) {
        termsetup::ApplyAlarmSetupItem(m_fields, item);
    });
    // After a failed read the edits keep their text, and the next ReadEdits overwrites whatever
    // items had already reached m_fields.
    if (ok)
        ShowFields();
    Refresh();
    return ok;
}

int CDlgAlarmSetup::SetParam()
{
    ReadEdits();
    // A refused field ends the call before WriteParams, and the value of TipField becomes the
    // page's result.
    if (const auto refusal = termsetup::ValidateAlarmSetup(m_fields))
        return TipField(refusal->labelId); // the focus stays where it is
    const int ok = WriteParams([this](termsetup::TermParamWriter& writer) {
        termsetup::BuildAlarmSetupList(m_fields, writer);
    });
    Refresh();
    return ok;
}

void CDlgAlarmSetup::OnKillFocusFenceRadius(wxFocusEvent& event)
{
    // wxWidgets needs focus events skipped so that the native control can finish its own focus
    // handling.
    event.Skip();
    ReadEdits();
    // The balloon only warns: the typed text is not changed here. SetParam runs its own validation
    // before writing.
    if (termsetup::FenceRadiusOutOfRange(m_fields.fenceRadius))
        ShowRangeBalloon(FindWindow(1215), wxS("0~65535"));
}
