// The audio/video channel list page.
#include "plugin/config/libconfig_termsetup/pages/page_channels.h"

#include "controls/skin/cx_button.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include <wx/checkbox.h>
#include <algorithm>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace termsetup;

namespace {

// File-scope object, so the page is registered during static initialisation. The id 3006 is also
// the one page_channels_rules.cpp registers the parameter list under; change both together.
const TermPageRegistrar kChannelListPage{{3006, 6, 18101, TermPageCondition::kModel23,
                                          [](wxWindow* parent) -> CDlgCfgBase* {
                                              return new CDlgAVChannelList(parent);
                                          }}};

// Row controls per kind: physical edits, logical edits, then check boxes.
constexpr std::array<int, 8> kVideoRowIds = {4099, 1014, 1017, 1020, 1010, 1015, 1018, 1021};
constexpr std::array<int, 4> kVideoChecks = {4089, 4090, 4091, 4092};
constexpr std::array<int, 4> kVideoTypeLists = {1013, 1016, 1019, 1022};
constexpr std::array<int, 4> kVideoPhysicalLabels = {4095, 4096, 4097, 4098};
constexpr std::array<int, 4> kVideoLogicalLabels = {4100, 4101, 4102, 4103};
// Indexes 0 to 3 are the physical edits and 4 to 7 the logical ones, so row 1 uses 4131 and 1012.
// BuildKind depends on this split.
constexpr std::array<int, 8> kAudioRowIds = {4111, 4131, 4133, 4135, 1011, 1012, 1025, 1027};
constexpr std::array<int, 4> kAudioChecks = {4116, 4119, 4122, 4127};
constexpr std::array<int, 4> kAudioTypeLists = {1023, 1024, 1026, 1028};
constexpr std::array<int, 4> kAudioPhysicalLabels = {4113, 4132, 4134, 4136};
constexpr std::array<int, 4> kAudioLogicalLabels = {4114, 4117, 4120, 4125};

// The theme's button pictures size a skinned button; without them it keeps
// the place the page gives it.
void ChannelsSkinButton(CCxButton* button, const wxRect& place)
{
    button->SetImages();
    if (button->GetSize().x <= 1 || button->GetSize().y <= 1)
        button->SetSize(place);
}

} // namespace

CDlgAVChannelList::CDlgAVChannelList(wxWindow* parent) : CDlgCfgBase(parent, 4003)
{
    SetSize(DluSize(423, 321));
    // Each group is 152 units high: video covers 4 to 156 and audio 162 to 314, within the page
    // height of 321.
    BuildKind(m_video, 4, 4174, 18127, 4109, 18125, 18131, kVideoRowIds);
    BuildKind(m_audio, 162, 4175, 18128, 4110, 18126, 18132, kAudioRowIds);
    // The list starts at count 0, and 0 * 4 >= 0 makes RefreshKind load the rows. This first call
    // therefore fills in the physical numbers 1 to 4 and disables the row controls.
    RefreshKind(m_video);
    RefreshKind(m_audio);

    m_video.count->Bind(wxEVT_CHOICE, &CDlgAVChannelList::OnVideoCountChanged, this);
    m_audio.count->Bind(wxEVT_CHOICE, &CDlgAVChannelList::OnAudioCountChanged, this);
    m_video.prev->Bind(wxEVT_BUTTON, &CDlgAVChannelList::OnVideoPrev, this);
    m_video.next->Bind(wxEVT_BUTTON, &CDlgAVChannelList::OnVideoNext, this);
    m_audio.prev->Bind(wxEVT_BUTTON, &CDlgAVChannelList::OnAudioPrev, this);
    m_audio.next->Bind(wxEVT_BUTTON, &CDlgAVChannelList::OnAudioNext, this);
}

void CDlgAVChannelList::BuildKind(KindControls& side, int top, int groupId, int groupTextId, int countLabelId,
                                  int countTextId, int flagTextId, const std::array<int, 8>& rowIds)
{
    // The kind is told by address, so side must be the member m_video or m_audio itself; a copy
    // would be built with the audio ids.
    const bool video = &side == &m_video;
    AddGroup(groupId, groupTextId, 7, top, 409, 152);
    AddLabel(countLabelId, countTextId, 18, top + 16, 60, 10);
    side.count = new wxChoice(this, video ? 4108 : 4112, DluPoint(82, top + 12), wxSize(DluX(40), -1));
    // Each item carries its count as client data, which SelectedCount reads back. Index and count
    // are equal here, and SetParam relies on that when it uses the selection as the count.
    for (int i = 0; i <= kChannelsPerKind; ++i)
        side.count->Append(wxString::Format("%d", i), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    side.count->SetSelection(0);

    const auto& physicalLabels = video ? kVideoPhysicalLabels : kAudioPhysicalLabels;
    const auto& logicalLabels = video ? kVideoLogicalLabels : kAudioLogicalLabels;
    const auto& checks = video ? kVideoChecks : kAudioChecks;
    const auto& typeLists = video ? kVideoTypeLists : kAudioTypeLists;
    for (int k = 0; k < kChannelRowsPerPage; ++k) {
        // Rows are 22 units apart: the last starts at top + 102 and ends at top + 116, clear of
        // the buttons at top + 128.
        const int y = top + 36 + k * 22;
        const size_t row = static_cast<size_t>(k);
        side.physicalIds[row] = rowIds[row];
        side.logicalIds[row] = rowIds[row + 4];
        AddLabel(physicalLabels[row], 18129, 18, y + 2, 60, 10);
        // Read-only because the physical number is derived from the entry's position; ExchangeRows
        // writes this edit but does not read it back.
        AddEdit(rowIds[row], 82, y, 30, 14, 0, false)->SetEditable(false);
        AddLabel(logicalLabels[row], 18130, 130, y + 2, 60, 10);
        AddEdit(rowIds[row + 4], 194, y, 30, 14, 2, false);
        // The channel-type lists are kept for their rows' state only.
        side.typeLists[row] = new wxChoice(this, typeLists[row], DluPoint(240, y), DluSize(40, 14));
        side.typeLists[row]->Hide();
        side.checks[row] = new wxCheckBox(this, checks[row], TermText(flagTextId), DluPoint(250, y + 2),
                                          DluSize(100, 14));
    }

    const int buttonsY = top + 128;
    side.prev = new CCxButton(this, video ? 4093 : 4123, wxString(), DluPoint(276, buttonsY), DluSize(40, 14));
    side.next = new CCxButton(this, video ? 4094 : 4124, wxString(), DluPoint(364, buttonsY), DluSize(40, 14));
    ChannelsSkinButton(side.prev, wxRect(DluPoint(276, buttonsY), DluSize(40, 14)));
    ChannelsSkinButton(side.next, wxRect(DluPoint(364, buttonsY), DluSize(40, 14)));
    side.prev->SetButtonText(TermText(18103));
    side.next->SetButtonText(TermText(18104));
    side.pageLabelId = video ? 4128 : 4129;
    AddLabelText(side.pageLabelId, "1/0", 326, buttonsY + 3, 30, 10);
}

int CDlgAVChannelList::SelectedCount(const KindControls& side) const
{
    // -1 stands for no selection, which is the state GetParam sets for an answer count above 8.
    // Callers must tell it apart from a chosen count of 0.
    const int selection = side.count->GetSelection();
    if (selection == wxNOT_FOUND)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(side.count->GetClientData(static_cast<unsigned>(selection))));
}

// Moves data between the four rows and the entries of model.page. When saving, model.page must
// still be the page on screen, or the rows land in the wrong entries; so callers save, change the
// page, then load.
void CDlgAVChannelList::ExchangeRows(KindControls& side, int save)
{
    for (int k = 0; k < kChannelRowsPerPage; ++k) {
        const size_t row = static_cast<size_t>(k);
        ChannelEntry& entry = side.model.entries[static_cast<size_t>(side.model.EntryIndex(k))];
        if (save) {
            entry.flag = side.checks[row]->GetValue() ? 1 : 0;
            entry.logical = LogicalFromText(EditText(side.logicalIds[row]));
        } else {
            // The number comes from the position, not from entry.physical: row 2 of page 1 is
            // entry 6 and shows 7.
            SetEditText(side.physicalIds[row], std::to_wstring(side.model.EntryIndex(k) + 1));
            side.checks[row]->SetValue(entry.flag != 0);
            // The byte is shown signed, so 255 appears as -1. LogicalFromText turns -1 back into
            // 255, so an untouched row keeps its value.
            SetEditText(side.logicalIds[row], std::to_wstring(static_cast<int8_t>(entry.logical)));
        }
    }
}

// Fits page, label and row states to the selected count. The page changes only when it starts at
// or past the count: on page 1, count 3 gives 4 >= 3 and falls back to page 0, while count 6
// stays.
bool CDlgAVChannelList::RefreshKind(KindControls& side)
{
    const int count = SelectedCount(side);
    // Without a selection there is no count to fit to, so page, label and row states are left as
    // they are.
    if (count < 0)
        return true;
    bool stayed = true;
    if (side.model.page * kChannelRowsPerPage >= count) {
        ExchangeRows(side, 1);
        side.model.page = ChannelKind::PageForCount(count);
        ExchangeRows(side, 0);
        stayed = false;
    }
    // The page is shown 1-based: page 0 with count 5 gives (5 + 3) / 4 = 2 pages and the label
    // 1/2.
    if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(side.pageLabelId)))
        label->SetLabel(wxString::Format("%d/%d", side.model.page + 1, ChannelKind::PageCount(count)));
    for (int k = 0; k < kChannelRowsPerPage; ++k) {
        const size_t row = static_cast<size_t>(k);
        // On page 1 with count 6, rows 0 and 1 (entries 4 and 5) are enabled and rows 2 and 3 are
        // not. Disabled rows keep their contents, so raising the count again brings the old values
        // back.
        const bool enabled = ChannelKind::RowEnabled(side.model.page, k, count);
        if (wxWindow* edit = FindWindow(side.logicalIds[row]))
            edit->Enable(enabled);
        side.typeLists[row]->Enable(enabled);
        side.checks[row]->Enable(enabled);
    }
    return stayed;
}

wxString CDlgAVChannelList::PageLabel(Kind kind) const
{
    const auto* label = dynamic_cast<const wxStaticText*>(FindWindow(Side(kind).pageLabelId));
    return label ? label->GetLabel() : wxString();
}

// Does nothing unless the kind is on fromPage, so Next on page 1 and Prev on page 0 have no
// effect. The rows are saved before the page number changes, which keeps edits made on the page
// being left.
void CDlgAVChannelList::Turn(KindControls& side, int fromPage, int toPage)
{
    if (side.model.page != fromPage)
        return;
    ExchangeRows(side, 1);
    side.model.page = toPage;
    ExchangeRows(side, 0);
    // This also undoes a turn the count does not allow: with count 3, Next goes to page 1 and
    // RefreshKind brings it straight back to page 0.
    RefreshKind(side);
}

void CDlgAVChannelList::OnVideoCountChanged(wxCommandEvent&) { RefreshKind(m_video); }
void CDlgAVChannelList::OnAudioCountChanged(wxCommandEvent&) { RefreshKind(m_audio); }
void CDlgAVChannelList::OnVideoPrev(wxCommandEvent&) { Turn(m_video, 1, 0); }
void CDlgAVChannelList::OnVideoNext(wxCommandEvent&) { Turn(m_video, 0, 1); }
void CDlgAVChannelList::OnAudioPrev(wxCommandEvent&) { Turn(m_audio, 1, 0); }
void CDlgAVChannelList::OnAudioNext(wxCommandEvent&) { Turn(m_audio, 0, 1); }

int CDlgAVChannelList::GetParam()
{
    // A failed read leaves both models unchanged, so the controls still match them and need no
    // reload.
    if (!ReadChannelList(m_video.model, m_audio.model)) {
        Refresh();
        return 0;
    }
    for (KindControls* side : {&m_video, &m_audio}) {
        // A count above the list's 8 leaves it without a selection.
        const int count = side->model.answerCount;
        side->count->SetSelection(count <= kChannelsPerKind ? count : wxNOT_FOUND);
        // wxChoice sends no event for a selection set by code, so the refresh is called here. It
        // may save the old rows over entries just read, but only from a page starting at or past
        // the count, so entries within the count are not touched.
        RefreshKind(*side);
        // Needed when the page stayed, since RefreshKind loads the rows only on a page change.
        ExchangeRows(*side, 0);
    }
    Refresh();
    return 1;
}

int CDlgAVChannelList::SetParam()
{
    // Only the rows on screen can hold unsaved edits; Turn and RefreshKind save a page before
    // leaving it.
    ExchangeRows(m_video, 1);
    ExchangeRows(m_audio, 1);
    // Without a selection (an answer count above 8) the list's 8 entries are sent.
    const auto countToSend = [](const KindControls& side, int selected) {
        // An answer count of 12 gives min(12, 8) = 8; a selected 0 is a real choice and sends an
        // empty kind.
        return selected >= 0 ? selected : std::min(side.model.answerCount, kChannelsPerKind);
    };
    const int v = countToSend(m_video, m_video.count->GetSelection());
    const int a = countToSend(m_audio, m_audio.count->GetSelection());
    const int ok = WriteChannelList(m_video.model, v, m_audio.model, a);
    Refresh();
    return ok;
}
