// The decoder-card settings page.
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/x_list_ctrl.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set_rules.h"
#include "tarvenor/video/decoder_card/plugin_other.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

namespace card_rules = kt5500rw_set_rules;

// The rows need 24 + 110 + 140 + 10 + 170 = 454 pixels, which fits this width; widening a column
// or the buttons uses up the remaining 16.
const wxSize kCardPageSize(470, 230);
const wxSize kCardButtonSize(170, 28);
constexpr int kCardRowHeight = 26;
constexpr int kCardLabelWidth = 110;
constexpr int kCardFieldWidth = 140;
constexpr int kCardColumnWidth = 80;

wxString CardText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
CConfigPelquinINI& CardSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

// Builds the page in a fixed order: controls first, then handlers, then captions and stored
// settings, then placement. The later steps use the control pointers without checking them, so a
// new control must be created before the handlers are bound.
CDlgKT5500RWSet::CDlgKT5500RWSet(wxWindow* parent, CPluginOther* card)
    : CDlgChildBase(parent, kTemplateId, wxDefaultPosition, kCardPageSize),
      m_card(card ? card : CPluginOther::GetInstance())
{
    m_group = new wxStaticBox(this, card_rules::IDC_GROUP, wxString());
    m_splitLabel = new wxStaticText(this, card_rules::IDC_SPLIT_LABEL, wxString());
    m_split = new wxChoice(this, card_rules::IDC_SPLIT_COMBO);
    m_apply = new wxButton(this, card_rules::IDC_APPLY_SPLIT, wxString(), wxDefaultPosition, kCardButtonSize);
    m_waitLabel = new wxStaticText(this, card_rules::IDC_WAIT_LABEL, wxString());
    m_wait = new wxTextCtrl(this, card_rules::IDC_WAIT_EDIT, wxString());
    m_storeWait = new wxButton(this, card_rules::IDC_STORE_WAIT, wxString(), wxDefaultPosition, kCardButtonSize);
    m_library = new wxButton(this, card_rules::IDC_LOAD_LIBRARY, wxString(), wxDefaultPosition, kCardButtonSize);
    m_deviceCount = new wxStaticText(this, card_rules::IDC_DEVICE_COUNT, wxString());
    m_cancel = new wxButton(this, IDCANCEL, wxString(), wxDefaultPosition, kCardButtonSize);
    // The assignment list and its refresh are kept hidden.
    m_assignments = new CXListCtrl(this, card_rules::IDC_ASSIGNMENTS, wxPoint(0, 0),
                                   wxSize(2 * kCardColumnWidth + 4, 80), LVS_REPORT | LVS_SHOWSELALWAYS);
    // The two columns match the column numbers RefreshAssignments asks the card for, 0 and 1.
    m_assignments->InsertColumnEx(0, L"ID", LVCFMT_LEFT, kCardColumnWidth);
    m_assignments->InsertColumnEx(1, wxString(), LVCFMT_LEFT, kCardColumnWidth);
    m_assignments->Hide();
    m_refresh = new wxButton(this, card_rules::IDC_REFRESH, wxString());
    m_refresh->Hide();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySplit(); }, card_rules::IDC_APPLY_SPLIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StoreWaitTime(); }, card_rules::IDC_STORE_WAIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleLibrary(); }, card_rules::IDC_LOAD_LIBRARY);
    // The button is hidden, so users can't click it, but RefreshAssignments is public and can
    // still be called directly.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshAssignments(); }, card_rules::IDC_REFRESH);
    // Bound after every control exists, because PlaceControls touches nearly all of them. Skip
    // lets other size handlers run too.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceControls();
        event.Skip();
    });

    LoadCaptions();
    // Entries go in table order, so a combo position is also an index into kSplitChoices.
    // ChoiceOfSplit and SplitToApply rely on that; sorting the combo would break it.
    for (const card_rules::SplitChoice& choice : card_rules::kSplitChoices)
        m_split->Append(CardText(choice.textId));
    // A stored count other than 1 or 4 leaves the combo without a selection, and ApplySplit then
    // does nothing until an entry is picked.
    if (const std::optional<int> entry = card_rules::ChoiceOfSplit(CardSettings().ReadIniInt(INI_ID_PARTITION_KT)))
        m_split->SetSelection(*entry);
    // ChangeValue, unlike SetValue, sends no text-changed event while the page is being filled.
    m_wait->ChangeValue(std::to_wstring(CardSettings().ReadIniInt(INI_ID_WAIT_TIME_KT)));
    ShowLibraryState();
    PlaceControls();
}

CDlgKT5500RWSet::~CDlgKT5500RWSet()
{
    DetachMessages();
}

void CDlgKT5500RWSet::LoadCaptions()
{
    SetLabel(CardText(card_rules::kTextTitle));
    m_group->SetLabel(CardText(card_rules::kTextTitle));
    m_apply->SetLabel(CardText(card_rules::kTextApplySplit));
    m_splitLabel->SetLabel(CardText(card_rules::kTextSplitLabel));
    m_waitLabel->SetLabel(CardText(card_rules::kTextWaitLabel));
    m_storeWait->SetLabel(CardText(card_rules::kTextStoreWait));
    m_cancel->SetLabel(CardText(card_rules::kTextCancel));
}

void CDlgKT5500RWSet::PlaceControls()
{
    const wxSize client = GetClientSize();
    // Without a usable client area the controls keep their last positions.
    if (client.x <= 0 || client.y <= 0)
        return;
    // The group box from (10, 10) to 10 pixels inside the right edge and 50 above the bottom.
    m_group->SetSize(10, 10, std::max(client.x - 20, 40), std::max(client.y - 60, 40));
    // The top of the current row; each step adds 26 + 16, so the rows start at 40, 82 and 124.
    int y = 40;
    // The columns start at 24, 134 and 284 whatever the page's width; just the group box, the
    // device count and the cancel button follow a resize.
    const int labelX = 24, fieldX = labelX + kCardLabelWidth, buttonX = fieldX + kCardFieldWidth + 10;
    m_splitLabel->SetSize(labelX, y + 4, kCardLabelWidth, kCardRowHeight - 4);
    m_split->SetSize(fieldX, y, kCardFieldWidth, kCardRowHeight + 2);
    m_apply->SetPosition(wxPoint(buttonX, y));
    y += kCardRowHeight + 16;
    m_waitLabel->SetSize(labelX, y + 4, kCardLabelWidth, kCardRowHeight - 4);
    m_wait->SetSize(fieldX, y, kCardFieldWidth, kCardRowHeight);
    m_storeWait->SetPosition(wxPoint(buttonX, y));
    y += kCardRowHeight + 16;
    m_library->SetPosition(wxPoint(labelX, y));
    // The width is chosen so that the text ends 30 pixels inside the right edge: on a 470 pixel
    // wide client it starts at 204 and is 236 wide.
    m_deviceCount->SetSize(labelX + kCardButtonSize.x + 10, y + 6, client.x - labelX - kCardButtonSize.x - 40,
                           kCardRowHeight - 4);
    // Anchored to the bottom right corner: a 470 x 230 client puts it at (290, 191).
    m_cancel->SetPosition(wxPoint(client.x - kCardButtonSize.x - 10, client.y - kCardButtonSize.y - 11));
}

void CDlgKT5500RWSet::ApplySplit()
{
    const int chosen = m_split->GetSelection();
    // wxNOT_FOUND becomes an empty optional, so the rules need no knowledge of the toolkit's
    // marker.
    const std::optional<int> entry = chosen == wxNOT_FOUND ? std::nullopt : std::optional<int>(chosen);
    // The stored count is read afresh at each click, so choosing the count already in force writes
    // nothing and leaves the card alone.
    const std::optional<int> value = card_rules::SplitToApply(entry, CardSettings().ReadIniInt(INI_ID_PARTITION_KT));
    if (!value)
        return;
    // Stored before the card is called: ApplySplitCount is given no value, so keep this order.
    CardSettings().WriteIniInt(INI_ID_PARTITION_KT, *value);
    m_card->ApplySplitCount();
}

void CDlgKT5500RWSet::StoreWaitTime()
{
    // Just the setting changes here: the card is not called, and the edit keeps the text as typed
    // even where the stored number differs.
    CardSettings().WriteIniInt(INI_ID_WAIT_TIME_KT, WideToIntSaturated(m_wait->GetValue().ToStdWstring()));
}

void CDlgKT5500RWSet::ToggleLibrary()
{
    // The card's state is asked at the click instead of being remembered, so a library loaded or
    // closed elsewhere still gets the right action.
    if (card_rules::ActionFor(m_card->IsLoaded()) == card_rules::LibraryAction::kCloseAll)
        m_card->CloseAllDevices();
    else
        m_card->Initialize();
    // Reads the state again after the action, so the caption shows what actually happened: if
    // Initialize leaves the library unloaded, the button still offers to load.
    ShowLibraryState();
}

void CDlgKT5500RWSet::ShowLibraryState()
{
    // One reading serves caption and count, so the two agree. The device count is asked for just
    // while the library is loaded.
    const bool loaded = m_card->IsLoaded();
    m_library->SetLabel(CardText(card_rules::LibraryCaption(loaded)));
    m_deviceCount->SetLabel(card_rules::DeviceCountText(loaded, CardText(card_rules::kTextDeviceCount).ToStdWstring(),
                                                   loaded ? m_card->GetDeviceCount() : 0));
}

void CDlgKT5500RWSet::RefreshAssignments()
{
    // The list is rebuilt from nothing on each call, so rows of closed cells vanish and none
    // appears twice.
    m_assignments->DeleteAllItems();
    const int rows = m_card->GetAssignmentCount();
    for (int row = 0; row < rows; ++row) {
        // The row must exist before its second column can be set.
        m_assignments->InsertItem(row, m_card->GetAssignmentText(row, 0));
        m_assignments->SetItemText(row, 1, m_card->GetAssignmentText(row, 1));
    }
}
