// The server link page.
#include "plugin/config/libconfig_termsetup/pages/page_server.h"

#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/edit_check.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace termsetup;

namespace {

// Builds the server link page and moves its texts between the edits, m_values and the terminal.
// The static registrar adds the page to the page table during static initialisation. GetParam
// collects the edits, lets the answer overwrite m_values and shows the result; SetParam collects,
// validates, tries the list on a scratch buffer and then sends it. Parameter ids, length limits
// and checks come from the rules functions.
const TermPageRegistrar kServerSetupPage{
    {3003, 3, 14004, TermPageCondition::kAlways,
     [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgServerSetup(parent); }}};

// Rows from top to bottom with their label controls.
struct ServerRow {
    ServerField field;
    int labelCtrl;
};
// Screen order, which differs from the ServerField order; row.field ties a row to its entry in the
// field table.
constexpr ServerRow kServerRows[] = {
    {kSrvMainApn, 1162},        {kSrvMainUser, 1164},   {kSrvMainPassword, 1165}, {kSrvMainAddress, 1167},
    {kSrvBackupApn, 1169},      {kSrvBackupUser, 1171}, {kSrvBackupPassword, 1173},
    {kSrvBackupAddress, 1175},  {kSrvTcpPort, 1067},    {kSrvUdpPort, 1068},
};

constexpr int kServerRowTop = 17;
constexpr int kServerRowStep = 18;

} // namespace

CDlgServerSetup::CDlgServerSetup(wxWindow* parent) : CDlgCfgBase(parent, 1010)
{
    // The frame is sized for ten rows, 17 + 18 * 10 + 4 = 201 units high, so a new entry in
    // kServerRows needs this factor raised as well.
    AddGroup(1160, 17004, 7, 3, 409, kServerRowTop + kServerRowStep * 10 + 4);
    int y = kServerRowTop;
    for (const ServerRow& row : kServerRows) {
        const ServerFieldInfo& info = ServerFieldAt(row.field);
        new wxStaticText(this, row.labelCtrl, TermText(info.labelId), DluPoint(14, y + 2), DluSize(176, 10),
                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        if (row.field == kSrvTcpPort || row.field == kSrvUdpPort) {
            wxTextCtrl* edit = AddEdit(info.ctrlId, 196, y, 60, 12, info.maxChars, true);
            edit->Bind(wxEVT_KILL_FOCUS, &CDlgServerSetup::OnPortLeft, this);
            AddLabelText(wxID_ANY, L"(0~65535)", 260, y + 2, 60, 10);
        } else {
            // The dial-up passwords never show in clear.
            const long style = IsServerPasswordEdit(info.ctrlId) ? wxTE_PASSWORD : 0;
            auto* edit = new CEditCheck(this, info.ctrlId, DluPoint(196, y), DluSize(160, 12), style);
            edit->SetMaxLength(static_cast<unsigned long>(info.maxChars));
            edit->m_pNotifyWnd = this;
            edit->m_nNotifyMsg = UM_CFG_INPUT_REFUSED;
            // Port rows take the other branch, so their entries stay null and TextEdit returns
            // null for them.
            m_textEdits[row.field] = edit;
        }
        y += kServerRowStep;
    }
    OnMessage(UM_CFG_INPUT_REFUSED, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        // The edit may be gone by the time the post arrives: find it among ours.
        for (CEditCheck* edit : m_textEdits) {
            if (edit && reinterpret_cast<LPARAM>(edit) == lParam)
                ShowBalloon(edit, TermTextW(17003), wxICON_ERROR);
        }
        return LRESULT(0);
    });
}

CEditCheck* CDlgServerSetup::TextEdit(ServerField field) const
{
    return m_textEdits[field];
}

void CDlgServerSetup::TakeFromControls()
{
    for (int field = 0; field < kSrvFieldCount; ++field)
        m_values.texts[field] = EditText(ServerFieldAt(field).ctrlId);
}

void CDlgServerSetup::ShowTexts()
{
    for (int field = 0; field < kSrvFieldCount; ++field)
        SetEditText(ServerFieldAt(field).ctrlId, m_values.texts[field]);
}

int CDlgServerSetup::GetParam()
{
    // The edits go into m_values first, so a field the answer leaves out keeps what the operator
    // typed when ShowTexts rewrites them all.
    TakeFromControls();
    const int result = ReadParams(ServerQueryIds(), [this](const TermParamItem& item) {
        ApplyServerItem(m_values, item.id, item.value, item.length);
    });
    // After a failed read the edits are not rewritten and keep their contents.
    if (result)
        ShowTexts();
    Refresh();
    return result;
}

int CDlgServerSetup::SetParam()
{
    TakeFromControls();
    if (const auto fault = ValidateServer(m_values)) {
        TipMessage(ServerFaultText(*fault), 0);
        return 0;
    }
    // Dry run first: a list the writers refuse is not sent in part.
    ConfigExchangeBuffer scratch{};
    TermParamWriter check(scratch);
    int refusedCtrl = 0;
    if (!BuildServerSetList(m_values, check, refusedCtrl)) {
        // refusedCtrl names an edit; the loop finds the field it belongs to, so that the tip can
        // carry that field's own caption.
        for (int field = 0; field < kSrvFieldCount; ++field) {
            if (ServerFieldAt(field).ctrlId == refusedCtrl)
                return TipField(ServerFieldAt(field).labelId, kServerReasonTooLong);
        }
        return 0;
    }
    // This pass builds from the same m_values as the dry run, so the items that go out are the
    // ones just tried.
    const int result = WriteParams([this](TermParamWriter& writer) {
        int refused = 0;
        BuildServerSetList(m_values, writer, refused);
    });
    Refresh();
    return result;
}

void CDlgServerSetup::OnPortLeft(wxFocusEvent& event)
{
    // Skip lets the edit finish its own focus handling; a bad port brings up a balloon but does
    // not hold the focus back.
    event.Skip();
    TakeFromControls();
    if (ServerPortBalloonNeeded(EditText(event.GetId())))
        ShowBalloon(FindWindow(event.GetId()), TermTextW(17002) + L"0~65535", wxICON_ERROR);
}
