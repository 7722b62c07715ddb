// The stream parameter pages and the per-channel container.
#include "plugin/config/libconfig_termsetup/pages/page_stream.h"

#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "plugin/config/libconfig_termsetup/pages/adjust_edit.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace termsetup;

namespace {

// Edits video stream settings in two forms: a page for one record, and a page with a table of
// channels whose records open in a popup. CDlgVideoParam keeps a StreamRecord and swaps it with
// its controls through ExchangeRecord; a passed check stores the controls, and the write follows
// that. CDlgVideoPararmAlone keeps m_table and hands an entry's record to CDlgPopupContain, which
// hosts a CDlgVideoParam of its own. The hosted page posts UM_CFG_POPUP_CLOSE to end the popup,
// and on OK the record is copied back into the table, to go out with the next SetParam.
const TermPageRegistrar kStreamPage{{3005, 5, 18100, TermPageCondition::kModel23,
                                     [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgVideoParam(parent); }}};
const TermPageRegistrar kStreamChannelsPage{{3007, 7, 18102, TermPageCondition::kModel23,
                                             [](wxWindow* parent) -> CDlgCfgBase* {
                                                 return new CDlgVideoPararmAlone(parent);
                                             }}};

// Per stream: mode list, resolution list, frame-rate list, custom edit, key-frame edit,
// bit-rate edit, key-frame spin, custom spin, then the labels of mode, resolution,
// key frame, frame rate and bit rate.
constexpr std::array<int, 13> kLiveStreamIds = {4073, 1012, 1013, 4139, 1010, 1014, 4076,
                                                4097, 4072, 4074, 4075, 4077, 4078};
// Same positions as in kLiveStreamIds, since BuildStream picks the ids of both streams by index: 0
// is the mode list, 3 the custom edit, 12 the bit-rate label.
constexpr std::array<int, 13> kStoredStreamIds = {4081, 1015, 1016, 4140, 1011, 1017, 4084,
                                                  4098, 4080, 4082, 4083, 4085, 4086};
// Index k means the same channel row here and in the next two arrays, so the three must stay in
// step.
constexpr std::array<int, 8> kChannelEditIds = {4144, 4146, 4149, 4152, 4155, 4158, 4161, 4164};
constexpr std::array<int, 8> kChannelButtonIds = {4145, 4148, 4151, 4154, 4157, 4160, 4163, 4166};
constexpr std::array<int, 8> kChannelLabelIds = {4143, 4147, 4150, 4153, 4156, 4159, 4162, 4165};
constexpr int kStreamRefusedText = 18124;

// A spin right of its edit (the toolkit's own size) and the hint right of the spin.
wxSpinButton* AddStreamSpin(wxWindow* page, int id, wxTextCtrl* edit, int minimum, int maximum, const wxString& hint)
{
    const wxRect editRect = edit->GetRect();
    auto* spin = new wxSpinButton(page, id, wxPoint(editRect.GetRight() + 2, editRect.y), wxDefaultSize,
                                  wxSP_VERTICAL);
    // The spin was made with the default size, so its real width is read back before the hint is
    // placed beside it.
    const wxRect spinRect = spin->GetRect();
    new wxStaticText(page, wxID_ANY, hint, wxPoint(spinRect.GetRight() + 6, editRect.y + 4));
    // The range is wide on both sides of zero so that the spin's own position does not stop a
    // click; the limits that count are the ones passed to AdjustEditNumber.
    spin->SetRange(-1000000, 1000000);
    // One step per click, clamped to the edit's range.
    spin->Bind(wxEVT_SPIN_UP, [edit, minimum, maximum](wxSpinEvent& e) {
        AdjustEditNumber(edit, minimum, maximum, 1);
        // The veto keeps the spin's position unchanged, which leaves the edit's text as the one
        // place that holds the number.
        e.Veto();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [edit, minimum, maximum](wxSpinEvent& e) {
        AdjustEditNumber(edit, minimum, maximum, -1);
        e.Veto();
    });
    return spin;
}

// The theme's button pictures size a skinned button; without them it keeps
// the place the page gives it.
void StreamSkinButton(CCxButton* button, const wxRect& place)
{
    button->SetImages();
    // A width or height of 1 or less is taken to mean that the pictures gave the button no size.
    if (button->GetSize().x <= 1 || button->GetSize().y <= 1)
        button->SetSize(place);
}

} // namespace

// ---- CDlgVideoParam ----

CDlgVideoParam::CDlgVideoParam(wxWindow* parent) : CDlgCfgBase(parent, 4002)
{
    SetSize(DluSize(423, 322));
    BuildStream(m_live, 4, 4171, 18117, kLiveStreamIds);
    BuildStream(m_stored, 124, 4173, 18118, kStoredStreamIds);

    AddGroup(4172, 18119, 7, 244, 409, 74);
    for (int i = 0; i < 8; ++i) {
        const int x = 20 + (i % 3) * 130;
        const int y = 258 + (i / 3) * 19;
        m_overlay[static_cast<size_t>(i)] = new wxCheckBox(this, 4088 + i, i < 7 ? TermText(18105 + i) : wxString(" "),
                                                           DluPoint(x, y), DluSize(126, 14));
    }
    m_overlay[7]->Hide(); // the eighth bit has no caption and stays hidden

    m_save = new CCxButton(this, 4141, wxString(), DluPoint(300, 306), DluSize(50, 16));
    m_exit = new CCxButton(this, 4142, wxString(), DluPoint(360, 306), DluSize(50, 16));
    m_save->SetButtonText(TermText(11002));
    m_exit->SetButtonText(TermText(11003));
    StreamSkinButton(m_save, wxRect(DluPoint(300, 306), DluSize(50, 16)));
    StreamSkinButton(m_exit, wxRect(DluPoint(360, 306), DluSize(50, 16)));
    if (m_hideButtons) {
        m_save->Hide();
        m_exit->Hide();
    }
    // Both streams and the overlay boxes must exist by now, because ApplyView sets them all from
    // the record the page starts with.
    ExchangeRecord(0);

    m_save->Bind(wxEVT_BUTTON, &CDlgVideoParam::OnSave, this);
    m_exit->Bind(wxEVT_BUTTON, &CDlgVideoParam::OnExit, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgVideoParam::OnCharHook, this);
}

void CDlgVideoParam::BuildStream(StreamControls& s, int top, int groupId, int groupTextId,
                                 const std::array<int, 13>& ids)
{
    AddGroup(groupId, groupTextId, 7, top, 409, 116);
    const int labelX = 14;
    const int fieldX = 120;
    int y = top + 14;
    AddLabel(ids[8], 18112, labelX, y + 2, 100, 10);
    s.mode = new wxChoice(this, ids[0], DluPoint(fieldX, y), wxSize(DluX(110), -1));
    // The view carries the list position as modePos and CustomModeRule compares it with
    // kModeListCustom, so the order of these ids matters.
    for (int textId : {18121, 18122, 18123, 18120})
        s.mode->Append(TermText(textId));
    s.customId = ids[3];
    wxTextCtrl* custom = AddEdit(ids[3], 236, y, 30, 14, 3, true);
    AddStreamSpin(this, ids[7], custom, 100, 127, "(100-127)");
    s.mode->Bind(wxEVT_CHOICE, &CDlgVideoParam::OnModeChanged, this);

    y += 20;
    AddLabel(ids[9], 18113, labelX, y + 2, 100, 10);
    s.resolution = new wxChoice(this, ids[1], DluPoint(fieldX, y), wxSize(DluX(110), -1));
    for (size_t code = 0; code < kResolutionTexts.size(); ++code)
        s.resolution->Append(kResolutionTexts[code], reinterpret_cast<void*>(code));

    y += 20;
    AddLabel(ids[10], 18114, labelX, y + 2, 100, 10);
    s.keyFrameId = ids[4];
    wxTextCtrl* keyFrame = AddEdit(ids[4], fieldX, y, 60, 14, 4, true);
    AddStreamSpin(this, ids[6], keyFrame, 1, 1000, "(1~1000)");

    y += 20;
    AddLabel(ids[11], 18115, labelX, y + 2, 100, 10);
    s.frameRate = new wxChoice(this, ids[2], DluPoint(fieldX, y), wxSize(DluX(110), -1));
    // Position 0 is a rate of 1, so a rate of 15 sits at position 14.
    for (int rate = 1; rate <= kFrameRateCount; ++rate)
        s.frameRate->Append(wxString::Format("%d", rate));

    y += 20;
    AddLabel(ids[12], 18116, labelX, y + 2, 100, 10);
    s.bitRateId = ids[5];
    AddEdit(ids[5], fieldX, y, 60, 14, 9, true);
    AddLabelText(wxID_ANY, "(kbps)", fieldX + 64, y + 2, 50, 10);
}

// Lets the custom edit be used only while the mode list stands on its custom entry. Without a
// selection the edit stays as it is.
void CDlgVideoParam::CustomModeRule(const StreamControls& s)
{
    const int position = s.mode->GetSelection();
    if (position == wxNOT_FOUND)
        return;
    wxWindow* custom = FindWindow(s.customId);
    if (!custom)
        return;
    const bool isCustom = position == kModeListCustom;
    custom->Enable(isCustom);
    // The focus moves on only from the mode list itself; loading a record while another control
    // has the focus does not pull it away.
    if (isCustom && FindFocus() == s.mode)
        custom->SetFocus();
}

void CDlgVideoParam::OnModeChanged(wxCommandEvent& event)
{
    // Both mode lists share this handler, and the id of the sender tells which stream's edit has
    // to follow.
    CustomModeRule(event.GetId() == m_live.mode->GetId() ? m_live : m_stored);
}

// Gathers raw list positions and texts without judging them; a list with no selection gives
// wxNOT_FOUND as its position.
StreamView CDlgVideoParam::ReadView() const
{
    StreamView view;
    const auto read = [this](const StreamControls& s, StreamFields& f) {
        f.modePos = s.mode->GetSelection();
        f.customMode = EditText(s.customId);
        f.resolutionPos = s.resolution->GetSelection();
        f.keyFrame = EditText(s.keyFrameId);
        f.frameRatePos = s.frameRate->GetSelection();
        f.bitRate = EditText(s.bitRateId);
    };
    read(m_live, view.live);
    read(m_stored, view.stored);
    for (int i = 0; i < 8; ++i) {
        if (m_overlay[static_cast<size_t>(i)]->GetValue())
            view.overlay = static_cast<uint8_t>(view.overlay | (1u << i));
    }
    return view;
}

void CDlgVideoParam::ApplyView(const StreamView& view)
{
    const auto apply = [this](StreamControls& s, const StreamFields& f) {
        s.mode->SetSelection(f.modePos);
        // An empty custom text leaves the edit's former contents standing.
        if (!f.customMode.empty())
            SetEditText(s.customId, f.customMode);
        // Setting a selection from code sends no choice event, so the rule has to be applied here.
        CustomModeRule(s);
        s.resolution->SetSelection(f.resolutionPos);
        s.frameRate->SetSelection(f.frameRatePos);
        SetEditText(s.keyFrameId, f.keyFrame);
        SetEditText(s.bitRateId, f.bitRate);
    };
    apply(m_live, view.live);
    apply(m_stored, view.stored);
    for (int i = 0; i < 8; ++i)
        m_overlay[static_cast<size_t>(i)]->SetValue((view.overlay >> i) & 1);
}

// Nonzero takes the controls into m_record, zero shows m_record in the controls. Storing does no
// check of its own; that is the work of Validate.
void CDlgVideoParam::ExchangeRecord(int store)
{
    if (store)
        m_record = StoreStreamRecord(ReadView());
    else
        ApplyView(LoadStreamRecord(m_record));
}

// Checks the controls and stores them in m_record only after they pass, so a refusal leaves the
// former record in place.
bool CDlgVideoParam::Validate()
{
    const auto refusal = ValidateStream(ReadView());
    if (refusal) {
        TipMessageById(refusal->textId);
        int focusId = 0;
        switch (refusal->focus) {
        case StreamFocus::LiveKeyFrame: focusId = m_live.keyFrameId; break;
        case StreamFocus::StoredKeyFrame: focusId = m_stored.keyFrameId; break;
        case StreamFocus::LiveCustomMode: focusId = m_live.customId; break;
        case StreamFocus::StoredCustomMode: focusId = m_stored.customId; break;
        case StreamFocus::None: break;
        }
        // A focusId of 0 means the refusal names no control, and the focus then stays where it is.
        if (wxWindow* target = focusId ? FindWindow(focusId) : nullptr)
            target->SetFocus();
        return false;
    }
    ExchangeRecord(1);
    return true;
}

int CDlgVideoParam::GetParam()
{
    const int ok = ReadStreamRecord(m_record);
    // A failed read leaves the controls as the operator had them.
    if (ok)
        ExchangeRecord(0);
    Refresh();
    return ok;
}

int CDlgVideoParam::SetParam()
{
    // Validate also brings m_record up to date with the controls, so the write below sends what
    // the page shows.
    if (!Validate())
        return 0;
    const int ok = WriteStreamRecord(m_record);
    Refresh();
    return ok;
}

void CDlgVideoParam::SetHideButtons(bool hide)
{
    m_hideButtons = hide;
    m_save->Show(!hide);
    m_exit->Show(!hide);
}

void CDlgVideoParam::OnSave(wxCommandEvent&)
{
    // The message is posted, so this handler returns before the container acts on it. The 1 stands
    // for saving, while OnExit posts 0; after a refused check nothing is posted and the popup
    // stays open.
    if (Validate())
        wnd::Post(wnd::TargetOf(GetParent()), UM_CFG_POPUP_CLOSE, 1, 0);
}

void CDlgVideoParam::OnExit(wxCommandEvent&)
{
    wnd::Post(wnd::TargetOf(GetParent()), UM_CFG_POPUP_CLOSE, 0, 0);
}

void CDlgVideoParam::OnCharHook(wxKeyEvent& event)
{
    // Enter and Esc do nothing on this page (neither close nor confirm a container).
    const int key = event.GetKeyCode();
    // Returning without Skip swallows the key before the focused control or the dialog gets it.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
        return;
    event.Skip();
}

// ---- CDlgVideoPararmAlone ----

CDlgVideoPararmAlone::CDlgVideoPararmAlone(wxWindow* parent) : CDlgCfgBase(parent, 4006)
{
    SetSize(DluSize(423, 310));
    AddGroup(4174, 18133, 7, 4, 409, 226);
    AddLabel(4109, 18125, 18, 20, 60, 10);
    m_count = new wxChoice(this, 4167, DluPoint(82, 16), wxSize(DluX(40), -1));
    // The numbers start at 0, so a count and its list position are equal; ShowTable relies on
    // this.
    for (int i = 0; i <= kStreamChannels; ++i)
        m_count->Append(wxString::Format("%d", i), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    m_count->SetSelection(0);
    for (int k = 0; k < kStreamChannels; ++k) {
        const size_t row = static_cast<size_t>(k);
        // Rows are 23 units apart, so row 3 sits at 40 + 3 * 23 = 109.
        const int y = 40 + k * 23;
        AddLabel(kChannelLabelIds[row], 18130, 18, y + 2, 60, 10);
        AddEdit(kChannelEditIds[row], 82, y, 40, 14, 3, true);
        m_channelButtons[row] = new CCxButton(this, kChannelButtonIds[row], wxString(), DluPoint(132, y),
                                              DluSize(80, 14));
        m_channelButtons[row]->SetButtonText(TermText(18100));
        StreamSkinButton(m_channelButtons[row], wxRect(DluPoint(132, y), DluSize(80, 14)));
        m_channelButtons[row]->Bind(wxEVT_BUTTON, &CDlgVideoPararmAlone::OnChannelButton, this);
    }
    AddGroup(4176, 18134, 7, 236, 409, 40);
    AddLabel(4170, 18135, 18, 254, 60, 10);
    wxTextCtrl* threshold = AddEdit(4169, 82, 252, 30, 14, 2, true);
    AddStreamSpin(this, 4168, threshold, 0, 99, "(0~99)");
    // The count of 0 selected above sent no event, so the rows are disabled by this direct call.
    RowRule();
    m_count->Bind(wxEVT_CHOICE, &CDlgVideoPararmAlone::OnCountChanged, this);
}

// Enables the first n rows: a count of 3 leaves rows 0 to 2 usable and disables the rest, whose
// texts stay in place.
void CDlgVideoPararmAlone::RowRule()
{
    const int selection = m_count->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(m_count->GetClientData(static_cast<unsigned>(selection))));
    for (int k = 0; k < kStreamChannels; ++k) {
        const size_t row = static_cast<size_t>(k);
        const bool enabled = n >= k + 1;
        if (wxWindow* edit = FindWindow(kChannelEditIds[row]))
            edit->Enable(enabled);
        m_channelButtons[row]->Enable(enabled);
    }
}

void CDlgVideoPararmAlone::OnCountChanged(wxCommandEvent&) { RowRule(); }

void CDlgVideoPararmAlone::ShowTable()
{
    // A count outside the list keeps the former selection, and RowRule then follows that one.
    if (m_table.count >= 0 && m_table.count <= kStreamChannels)
        m_count->SetSelection(m_table.count);
    RowRule();
    SetEditText(4169, std::to_wstring(m_table.threshold));
    for (int k = 0; k < kStreamChannels; ++k)
        SetEditText(kChannelEditIds[static_cast<size_t>(k)],
                    std::to_wstring(m_table.entries[static_cast<size_t>(k)].logical));
}

int CDlgVideoPararmAlone::GetParam()
{
    const int ok = ReadStreamChannels(m_table);
    Refresh();
    ShowTable(); // also after a failed read, from the unchanged table
    return ok;
}

// Checks the threshold, then the count, then the rows, and stops at the first refusal with the
// focus on the control concerned where there is one. The same message text serves all three.
bool CDlgVideoPararmAlone::Validate()
{
    // A text that does not read as a number counts as 0.
    const long long threshold = ReadSignedNumber(EditText(4169)).value_or(0);
    if (threshold < 0 || threshold > 99) {
        TipMessageById(kStreamRefusedText);
        if (wxWindow* edit = FindWindow(4169))
            edit->SetFocus();
        return false;
    }
    m_table.threshold = static_cast<int>(threshold);
    const int selection = m_count->GetSelection();
    if (selection == wxNOT_FOUND) {
        TipMessageById(kStreamRefusedText);
        return false;
    }
    // The operator's count and channel numbers go out with the entries.
    const int count = static_cast<int>(reinterpret_cast<intptr_t>(m_count->GetClientData(static_cast<unsigned>(selection))));
    std::array<std::wstring, kStreamChannels> logical;
    for (size_t row = 0; row < logical.size(); ++row)
        logical[row] = EditText(kChannelEditIds[row]);
    if (const auto refusal = TakeStreamChannelRows(m_table, count, logical)) {
        TipMessageById(kStreamRefusedText);
        const size_t row = static_cast<size_t>(refusal->row);
        // A logical channel number is typed on this page, so its edit gets the focus; for another
        // fault it is the button that opens the channel's record.
        const int focusId =
            refusal->fault == StreamRowFault::LogicalChannel ? kChannelEditIds[row] : kChannelButtonIds[row];
        if (wxWindow* target = FindWindow(focusId))
            target->SetFocus();
        return false;
    }
    return true;
}

int CDlgVideoPararmAlone::SetParam()
{
    // Validate moves the controls into m_table, which is what goes out below.
    if (!Validate())
        return 0;
    const int ok = WriteStreamChannels(m_table);
    Refresh();
    return ok;
}

void CDlgVideoPararmAlone::OnChannelButton(wxCommandEvent& event)
{
    for (int k = 0; k < kStreamChannels; ++k) {
        // One handler serves the whole column of buttons; the position of the sender's id in the
        // array is the channel row.
        if (kChannelButtonIds[static_cast<size_t>(k)] == event.GetId()) {
            OpenChannelDialog(k);
            return;
        }
    }
}

// The container edits its own copy of the record, so a cancel leaves the entry as it was. An index
// outside the table counts as a cancel and opens nothing.
int CDlgVideoPararmAlone::OpenChannelDialog(int k)
{
    if (k < 0 || k >= kStreamChannels)
        return IDCANCEL;
    StreamChannelEntry& entry = m_table.entries[static_cast<size_t>(k)];
    CDlgPopupContain container(nullptr, entry.record);
    const ModalResult result = RunModal(container);
    if (result == IDOK)
        entry.record = container.Record(); // the logical channel number stays
    return result.Code();
}

// ---- CDlgPopupContain ----

CDlgPopupContain::CDlgPopupContain(wxWindow* parent, const StreamRecord& record) : m_record(record)
{
    Create(parent, DluSize(221, 150), 4004);
    // The hosted page posts 0 to leave and 1 to save. On a save its controls are stored and the
    // record is copied out before the dialog ends, because OpenChannelDialog fetches it through
    // Record() afterwards.
    OnMessage(UM_CFG_POPUP_CLOSE, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        if (wParam == 0) {
            EndDialog(IDCANCEL);
        } else {
            m_content->ExchangeRecord(1);
            m_record = m_content->Record();
            EndDialog(IDOK);
        }
        return LRESULT(0);
    });
}

int CDlgPopupContain::OnCreateHook()
{
    m_content = new CDlgVideoParam(this);
    // Its save button is the one way to confirm the channel's record.
    m_content->SetHideButtons(false);
    // The page's constructor has already shown the record it started with, so the channel's record
    // is set first and then shown over it.
    m_content->SetRecord(m_record);
    m_content->ExchangeRecord(0);
    // Taken once, before the first layout. Later layouts start from this fixed size and not from
    // the content's current one, so repeated calls do not make the window grow.
    m_contentSize = m_content->GetClientSize();
    Move(0, 0);
    LayoutContent();
    return 0;
}

bool CDlgPopupContain::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    if (m_content) {
        m_content->Show();
        // The popup carries the hosted page's own label as its title.
        SetTitleText(m_content->GetLabel());
    }
    return true;
}

void CDlgPopupContain::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutContent();
}

void CDlgPopupContain::LayoutContent()
{
    // With no content yet there is nothing to arrange, so a size event that comes early passes
    // through.
    if (!m_content)
        return;
    // 10 pixels wider and 40 higher than the content, which sits 5 pixels from
    // the left, one pixel below the title bar and ends 10 above the bottom.
    const wxSize wanted(m_contentSize.x + 10, m_contentSize.y + 40);
    // Resizing can bring control back here through OnSizeHook; once the size matches, the
    // comparison ends that circle.
    if (GetClientSize() != wanted)
        SetClientSize(wanted);
    // For a content 500 high the window gets 540, and the content is then given 540 - 11 = 529
    // less the title height.
    m_content->SetSize(5, kTitleHeight + 1, m_contentSize.x, wanted.y - kTitleHeight - 1 - 10);
}
