// Page 3000, registration and link parameters.
#include "plugin/config/libconfig_termsetup/pages/dlg_dev_setup.h"

#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <cstdio>
#include <cwchar>

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

// Shows the registration and link parameters as edits plus one plate-colour list, with m_fields as
// the copy that the rules functions work on. GetParam takes the edits into m_fields, lets answer
// items overwrite them and shows the result; SetParam takes the edits, validates them and only
// then writes. Leaving the province or city edit gives an early range warning that blocks nothing.
// The colour travels as a list entry here and is turned into its code by the rules.
const TermPageRegistrar kDevSetupPage{{CDlgDevSetup::kPageId, 0, 14001, TermPageCondition::kAlways,
                                       [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgDevSetup(parent); }}};

// Edit id, maximum characters, field.
struct DevSetupEdit {
    int id;
    int maxChars;
    std::wstring termsetup::DevSetupFields::*field;
};
const DevSetupEdit kDevSetupEdits[] = {
    {1031, 5, &termsetup::DevSetupFields::province},   {1033, 5, &termsetup::DevSetupFields::city},
    {1035, 10, &termsetup::DevSetupFields::plate},     {1210, 6, &termsetup::DevSetupFields::smsRetry},
    {1199, 6, &termsetup::DevSetupFields::tcpRetry},   {1209, 6, &termsetup::DevSetupFields::udpRetry},
    {1206, 6, &termsetup::DevSetupFields::smsTimeout}, {1195, 6, &termsetup::DevSetupFields::tcpTimeout},
    {1016, 6, &termsetup::DevSetupFields::udpTimeout}, {1211, 6, &termsetup::DevSetupFields::heartbeat},
};

} // namespace

CDlgDevSetup::CDlgDevSetup(wxWindow* parent) : CDlgCfgBase(parent, kTemplateId)
{
    const wxString range16 = wxS("(0~65535)");
    const wxString range6 = wxS("(0~999999)");
    AddGroup(1029, 12043, 7, 7, 409, 70);
    AddLabel(1030, 12044, 15, 24, 60, 10);
    AddEdit(1031, 80, 22, 60, 12, 5, true);
    AddLabelText(wxID_ANY, range16, 144, 24, 50, 10);
    AddLabel(1032, 12045, 210, 24, 60, 10);
    AddEdit(1033, 275, 22, 60, 12, 5, true);
    AddLabelText(wxID_ANY, range16, 339, 24, 50, 10);
    AddLabel(1034, 12046, 15, 48, 60, 10);
    AddEdit(1035, 80, 46, 60, 12, 10, false);
    AddLabelText(1323, wxS("(") + termsetup::TermText(15013) + wxS("10") + termsetup::TermText(15012) + wxS(")"),
                 144, 48, 102, 10);
    AddLabel(1036, 12047, 248, 48, 55, 10);
    // Position and width are dialog units turned into pixels: (305, 44) becomes (457, 71) and 60
    // becomes 90. The height -1 lets wxWidgets choose the list's own height.
    m_colours = new wxChoice(this, kColourListId, termsetup::DluPoint(305, 44), wxSize(termsetup::DluX(60), -1));

    AddGroup(1194, 12160, 7, 88, 409, 112);
    struct LinkRow {
        int labelId, labelText, editId, unitId;
        int x, y;
    };
    const LinkRow rows[] = {
        {1196, 12161, 1195, 1197, 12, 106},   {1198, 12162, 1199, 0, 208, 106},
        {1068, 12163, 1016, 1207, 12, 130},   {1204, 12164, 1209, 0, 208, 130},
        {1202, 12165, 1206, 1208, 12, 154},   {1203, 12166, 1210, 0, 208, 154},
        {1205, 13000, 1211, 1212, 12, 178},
    };
    for (const LinkRow& row : rows) {
        // A unitId of 0 marks a count without a unit label, whose caption gets the wider 96 units.
        // At x 12 with a unit, the edit starts at 102, the unit at 140 and the range text at 153;
        // at x 208 without one, the edit starts at 306 and the range text at 345.
        const int labelWidth = row.unitId ? 88 : 96;
        const int editX = row.x + labelWidth + 2;
        AddLabel(row.labelId, row.labelText, row.x, row.y + 2, labelWidth, 10);
        AddEdit(row.editId, editX, row.y, 36, 12, 6, true);
        if (row.unitId)
            AddLabel(row.unitId, 12015, editX + 38, row.y + 2, 12, 10);
        AddLabelText(wxID_ANY, range6, editX + (row.unitId ? 51 : 39), row.y + 2, 55, 10);
    }

    // Needs m_colours, so it has to follow the creation of the list.
    LoadTexts();
    for (int id : {1031, 1033}) {
        if (wxWindow* edit = FindWindow(id))
            edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) { OnKillFocusRange(event, id); });
    }
}

void CDlgDevSetup::LoadTexts()
{
    // The order must match the plate colour codes in the rules entry by entry: the fifth caption
    // stands for code 9. A caption added or moved here alone would make the page send another
    // colour's code.
    static const int kColourCaptions[] = {16700, 16701, 16702, 16703, 12052};
    m_colours->Clear();
    for (int caption : kColourCaptions)
        m_colours->Append(termsetup::TermText(caption));
    m_colours->SetSelection(0);
}

void CDlgDevSetup::ReadEdits()
{
    for (const DevSetupEdit& edit : kDevSetupEdits)
        m_fields.*edit.field = EditText(edit.id);
    // wxChoice reports -1 when nothing is selected; that is taken as entry 0.
    m_fields.colourIndex = m_colours->GetSelection() < 0 ? 0 : m_colours->GetSelection();
}

void CDlgDevSetup::ShowFields()
{
    for (const DevSetupEdit& edit : kDevSetupEdits)
        SetEditText(edit.id, m_fields.*edit.field);
    m_colours->SetSelection(m_fields.colourIndex);
}

void CDlgDevSetup::SelectPlateColour(uint32_t code)
{
    const int index = termsetup::PlateColourIndex(code);
    if (index >= 0)
        m_colours->SetSelection(index);
}

int CDlgDevSetup::GetParam()
{
    // ShowFields later rewrites the edits from m_fields, so the typed text is taken first;
    // otherwise a field that no answer item covers would fall back to an older value.
    ReadEdits();
    const int ok = ReadParams(termsetup::DevSetupReadIds(), [this](const termsetup::TermParamItem& item) {
        char trace[48];
        // Traced before the item is applied, so empty and unknown items show up as well. Id 0x0081
        // with two bytes prints 81, a tab and 2.
        std::snprintf(trace, sizeof(trace), "%02X\t%u\n", item.id, static_cast<unsigned>(item.length));
        platform::OutputDebugText(trace);
        termsetup::ApplyDevSetupItem(m_fields, item);
    });
    if (ok)
        ShowFields();
    Refresh();
    return ok;
}

int CDlgDevSetup::SetParam()
{
    ReadEdits();
    if (const auto refusal = termsetup::ValidateDevSetup(m_fields)) {
        // The refused control gets the focus before the tip, so the user can correct it at once.
        if (wxWindow* field = FindWindow(refusal->controlId))
            field->SetFocus();
        return TipField(refusal->labelId);
    }
    const int ok = WriteParams([this](termsetup::TermParamWriter& writer) {
        termsetup::BuildDevSetupList(m_fields, writer);
    });
    Refresh();
    return ok;
}

void CDlgDevSetup::OnKillFocusRange(wxFocusEvent& event, int editId)
{
    event.Skip();
    const std::wstring text = EditText(editId);
    // The handler is bound to 1031 and 1033 alone, so the other case is the city.
    if (editId == 1031)
        m_fields.province = text;
    else
        m_fields.city = text;
    if (text.empty())
        return;
    // Parsed as 64 bits so that a value such as 70000 keeps its size for the comparison. Text
    // without leading digits gives 0 and raises no balloon; the digit check in ValidateDevSetup
    // deals with it when writing.
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value < 0 || value > 65535)
        ShowRangeBalloon(FindWindow(editId), wxS("0~65535"));
}
