// The push-to-talk window.
#include "tarvenor/video/voice/ptt/dlg_halvik_talk_back.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

namespace ptt_rules = halvik_talk_back_rules;

// Builds and runs the push-to-talk window around the hosted control in m_ptt. The constructor only
// places the controls; OnInitDialog then sets their texts, creates the hosted control, fills the
// port list and loads the saved fields. OK reads the fields, checks them, sends the login calls,
// enables the join button and stores the values. Join then switches m_joined back and forth with
// each press. What to send and in which order is decided by the rules functions, while this code
// moves values between the edits, the settings, the secret store and the control.
constexpr int kPttWidth = 602;
constexpr int kPttHeight = 330;
constexpr int kPttFirstRow = 112;
constexpr int kPttRowHeight = 34;
constexpr int kPttFieldHeight = 24;
constexpr int kPttLabelWidth = 90;
constexpr int kPttFieldWidth = 180;
constexpr int kPttColumnWidth = 295;
const wxSize kPttButtonSize(170, 28);

// The fields in the order of the settings table: baud rate, address, port,
// device id, password, alias, group id.
constexpr int kPttEditIds[7] = {ptt_rules::IDC_BAUD_RATE, ptt_rules::IDC_IP,    ptt_rules::IDC_PORT,
                                ptt_rules::IDC_DEVICE_ID, ptt_rules::IDC_PASSWORD, ptt_rules::IDC_ALIAS,
                                ptt_rules::IDC_GROUP_ID};
// These indexes follow the order of kPttEditIds and also address m_edits, kPttEditCells and the
// texts table in ReadFields. A field that is added or moved must change in all of them.
enum { kPttBaud, kPttAddress, kPttServerPort, kPttDeviceId, kPttPassword, kPttAlias, kPttGroupId };
// Where each field sits: row and column; the port combo takes row 0, column 0.
constexpr int kPttEditCells[7][2] = {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};

wxString PttText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
CConfigPelquinINI& PttSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

wxPoint PttLabelAt(int row, int column)
{
    // The extra 4 pixels set the label slightly lower than the top of its field.
    return wxPoint(12 + column * kPttColumnWidth, kPttFirstRow + row * kPttRowHeight + 4);
}
wxPoint PttFieldAt(int row, int column)
{
    // Row 1, column 1 gives x = 12 + 295 + 90 = 397 and y = 112 + 34 = 146; with a width of 180
    // the field ends at 577, inside the 602 wide window.
    return wxPoint(12 + column * kPttColumnWidth + kPttLabelWidth, kPttFirstRow + row * kPttRowHeight);
}

} // namespace

CDlgHalvikTalkBack::CDlgHalvikTalkBack(wxWindow* parent)
{
    Create(parent, wxSize(kPttWidth, kPttHeight), kTemplateId);
    const wxSize labelSize(kPttLabelWidth, kPttFieldHeight), fieldSize(kPttFieldWidth, kPttFieldHeight);
    m_labels[0] = new wxStaticText(this, wxID_ANY, wxString(), PttLabelAt(0, 0), labelSize);
    m_portCombo = new wxChoice(this, ptt_rules::IDC_PORT_COMBO, PttFieldAt(0, 0), fieldSize + wxSize(0, 4));
    for (int field = 0; field < 7; ++field) {
        const int row = kPttEditCells[field][0], column = kPttEditCells[field][1];
        // Label 0 belongs to the port combo, so each edit's label sits one place further on;
        // OnInitDialog lists its texts in that same order.
        m_labels[field + 1] = new wxStaticText(this, wxID_ANY, wxString(), PttLabelAt(row, column), labelSize);
        m_edits[field] = new wxTextCtrl(this, kPttEditIds[field], wxString(), PttFieldAt(row, column), fieldSize,
                                        field == kPttPassword ? wxTE_PASSWORD : 0);
    }
    m_status = new wxStaticText(this, ptt_rules::IDC_STATUS, wxString(),
                                wxPoint(12, kPttFirstRow + 4 * kPttRowHeight + 4),
                                wxSize(kPttWidth - 24, kPttFieldHeight));
    // Both buttons are measured from the right and bottom edges: their top is 330 - 28 - 12 = 290,
    // join starts at x = 602 - 2 * 182 = 238 and OK at 420, which leaves a gap of 12 between them.
    const int buttonTop = kPttHeight - kPttButtonSize.y - 12;
    const wxPoint joinAt(kPttWidth - 2 * (kPttButtonSize.x + 12), buttonTop);
    const wxPoint okAt(kPttWidth - kPttButtonSize.x - 12, buttonTop);
    m_join = new CCxTextButton(this, ptt_rules::IDC_JOIN, wxString(), joinAt, kPttButtonSize);
    m_ok = new CCxTextButton(this, IDOK, wxString(), okAt, kPttButtonSize);
    m_join->SetImages();
    m_ok->SetImages();
    m_join->SetSize(wxRect(m_join->GetPosition(), kPttButtonSize));
    m_ok->SetSize(wxRect(m_ok->GetPosition(), kPttButtonSize));
    // Both wait for the control and a login.
    m_ok->Enable(false);
    m_join->Enable(false);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnJoinButton(); }, ptt_rules::IDC_JOIN);
}

CDlgHalvikTalkBack::~CDlgHalvikTalkBack()
{
    // The destructor body runs while m_ptt and the other members still exist; they are destroyed
    // after it, and the base class follows last.
    DetachMessages();
}

// Searches the seven edits only; any other id, the port combo's included, gives null.
wxTextCtrl* CDlgHalvikTalkBack::GetEdit(int id) const
{
    for (int field = 0; field < 7; ++field)
        if (kPttEditIds[field] == id)
            return m_edits[field];
    return nullptr;
}

bool CDlgHalvikTalkBack::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(PttText(ptt_rules::kTextTitle));
    m_ok->SetButtonText(PttText(ptt_rules::kTextOk));
    m_join->SetButtonText(PttText(ptt_rules::kTextJoin));
    const wxString labels[8] = {L"COM",
                                PttText(ptt_rules::kTextBaudRate),
                                L"IP",
                                PttText(ptt_rules::kTextPort),
                                wxString::Format(L"%sID", PttText(ptt_rules::kTextDeviceIdPart)),
                                PttText(ptt_rules::kTextPassword),
                                PttText(ptt_rules::kTextAlias),
                                PttText(ptt_rules::kTextGroupId)};
    for (int label = 0; label < 8; ++label)
        m_labels[label]->SetLabel(labels[label]);

    // Registration comes before creation because the control is made by its class id. If either
    // step fails, m_ptt stays uncreated, which the check further down turns into a status text and
    // a disabled OK button.
    const std::wstring file = control_host::ProgramFilePath(ptt_rules::kControlFile);
    if (control_host::RegisterOcxServer(file, true)) {
        // A wxRect made from two points includes both corners, so the 1 is taken off to make the
        // width exactly right minus left, and the height likewise.
        const wxRect place(wxPoint(ptt_rules::kControlLeft, ptt_rules::kControlTop),
                           wxPoint(ptt_rules::kControlRight - 1, ptt_rules::kControlBottom - 1));
        if (m_ptt.Create(this, place, ptt_rules::IDC_CONTROL)) {
            const int language = CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType();
            for (const ptt_rules::Call& call : ptt_rules::CreationCalls(language))
                m_ptt.Invoke(call);
        }
    }

    // The port number travels as the item's client data, so ReadFields gets it back without
    // parsing the item text. The pointer is only a number in disguise: never dereference or free
    // it.
    for (int port = ptt_rules::kFirstPort; port <= ptt_rules::kLastPort; ++port)
        m_portCombo->Append(ptt_rules::PortItemText(port), reinterpret_cast<void*>(static_cast<intptr_t>(port)));
    // The constructor disabled both buttons. Only OK is released here; join has to wait until OnOK
    // has sent the login calls.
    if (m_ptt.IsCreated())
        m_ok->Enable(true);
    else
        m_status->SetLabel(PttText(ptt_rules::kTextNoControl));
    // Must follow the filling of the port list, because the saved selection is checked against the
    // item count and would be dropped on an empty list.
    LoadFields();
    ApplyCtrlBackground();
    return true;
}

void CDlgHalvikTalkBack::LoadFields()
{
    CConfigPelquinINI& settings = PttSettings();
    // The saved value is a position in the list, not a port number: 0 means the item for
    // kFirstPort. A value outside the list selects nothing, and OnOK then reports the port as
    // missing.
    const int index = settings.ReadIniInt(INI_ID_HALVIKTALKBACK_COM);
    if (index >= 0 && index < static_cast<int>(m_portCombo->GetCount()))
        m_portCombo->SetSelection(index);
    // ChangeValue, unlike SetValue, sends no text event, so loading does not look like typing.
    m_edits[kPttBaud]->ChangeValue(settings.ReadIniStr(INI_ID_HALVIKTALKBACK_BAUD_RATE));
    m_edits[kPttGroupId]->ChangeValue(settings.ReadIniStr(INI_ID_HALVIKTALKBACK_GROUP_ID));
    const std::wstring address = settings.ReadIniStr(INI_ID_HALVIKTALKBACK_IP);
    m_edits[kPttAddress]->ChangeValue(address);
    const std::wstring deviceId = settings.ReadIniStr(INI_ID_HALVIKTALKBACK_MSID);
    m_edits[kPttDeviceId]->ChangeValue(deviceId);
    m_edits[kPttAlias]->ChangeValue(settings.ReadIniStr(INI_ID_HALVIKTALKBACK_MSNAME));
    const std::wstring serverPort = settings.ReadIniStr(INI_ID_HALVIKTALKBACK_PORT);
    m_edits[kPttServerPort]->ChangeValue(serverPort);

    // The password is remembered in the secret store; a file written before
    // that may still hold it in its own key, which the next login empties.
    std::wstring password;
    // Without a device id there is no lookup, as the id is half of the key. A failed lookup clears
    // the text, so the fallback to the settings file below applies to it as well as to an empty
    // stored password.
    if (!deviceId.empty() &&
        secret_store::Lookup(ptt_rules::SecretServerName(address, serverPort), deviceId, password) != SecretResult::Ok)
        password.clear();
    if (password.empty())
        password = settings.ReadIniStr(INI_ID_HALVIKTALKBACK_MSPSW);
    m_edits[kPttPassword]->ChangeValue(password);
    // Overwrites the local copy's characters before its buffer is released; the edit keeps its own
    // text for OnOK to read.
    std::fill(password.begin(), password.end(), L'\0');
}

ptt_rules::Fields CDlgHalvikTalkBack::ReadFields() const
{
    ptt_rules::Fields fields;
    const int selected = m_portCombo->GetSelection();
    // With nothing selected fields.port stays unset, which FirstMissingField tells apart from any
    // real port number.
    if (selected != wxNOT_FOUND)
        fields.port = static_cast<int>(reinterpret_cast<intptr_t>(m_portCombo->GetClientData(selected)));
    std::wstring* texts[7] = {&fields.baudRate, &fields.address, &fields.serverPort, &fields.deviceId,
                              &fields.password, &fields.alias,   &fields.groupId};
    for (int field = 0; field < 7; ++field)
        *texts[field] = m_edits[field]->GetValue().ToStdWstring();
    return fields;
}

void CDlgHalvikTalkBack::OnOK()
{
    ptt_rules::Fields fields = ReadFields();
    // One missing field ends the attempt: the operator gets a notice, the focus moves to that
    // control, and nothing is sent or stored.
    if (const std::optional<int> missing = ptt_rules::FirstMissingField(fields)) {
        ShowMsgTipById(ptt_rules::kTextFieldMissing, std::wstring(), kMsgTipNotice);
        if (wxWindow* control = FindWindow(*missing))
            control->SetFocus();
        return;
    }
    for (const ptt_rules::Call& call : ptt_rules::LoginCalls(fields))
        m_ptt.Invoke(call);
    // Invoke returns no result, so join is enabled as soon as the login calls have gone out.
    m_join->Enable(true);
    // StoreFields needs the password for the secret store, so the overwriting below has to come
    // after it.
    StoreFields(fields);
    std::fill(fields.password.begin(), fields.password.end(), L'\0');
}

void CDlgHalvikTalkBack::StoreFields(const ptt_rules::Fields& fields)
{
    CConfigPelquinINI& settings = PttSettings();
    // Writes the list position that LoadFields expects. OnOK has already refused a missing port,
    // so an item is selected here.
    settings.WriteIniInt(INI_ID_HALVIKTALKBACK_COM, m_portCombo->GetSelection());
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_IP, fields.address);
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_PORT, fields.serverPort);
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_BAUD_RATE, fields.baudRate);
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_GROUP_ID, fields.groupId);
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_MSID, fields.deviceId);
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_MSNAME, fields.alias);
    // The password never goes into the file; without a secret store it is not remembered.
    settings.WriteIniStr(INI_ID_HALVIKTALKBACK_MSPSW, std::wstring());
    // LoadFields looks the password up by this same server name and device id, so both places must
    // build the key alike. A failure is only logged; the login calls have already been sent by
    // then.
    if (secret_store::Store(ptt_rules::SecretServerName(fields.address, fields.serverPort), fields.deviceId,
                            fields.password) != SecretResult::Ok)
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgHalvikTalkBack password not remembered: no secret store");
}

void CDlgHalvikTalkBack::OnJoinButton()
{
    // While not joined, the step holds the join call, joined = true and the leave caption; the
    // next press gets the opposite. The caption thus names what the next press will do, not the
    // present state.
    const ptt_rules::JoinStep step = ptt_rules::ToggleJoin(m_joined, m_edits[kPttDeviceId]->GetValue().ToStdWstring());
    m_ptt.Invoke(step.call);
    m_joined = step.joined;
    m_join->SetButtonText(PttText(step.captionTextId));
}
