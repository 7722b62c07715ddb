// The vehicle picker window.
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"

#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/pickers/dlg_db_search.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/pickers/vehicle_drop_combo.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

namespace {

// Keeps a vehicle combo, a search popup and the parent window in step. Typing or opening the list
// refills the combo, and m_state decides whether an opening may replace the rows that typing has
// just produced. A chosen row puts its id and text into m_state, and the id then goes to the
// parent as a message. The combo reports through callbacks set in Init. The track sink is shared
// by all pickers of the process.
constexpr int kPickerBackgroundColour = 8;

// A function-local static is built on first use, so the sink can be set before any picker exists.
// The reference lets the setter and OnSelChange work on the same object.
std::function<void(int)>& PickerTrackSink()
{
    static std::function<void(int)> sink;
    return sink;
}

} // namespace

CDlgDevCombobox::CDlgDevCombobox(wxWindow* parent, wxWindowID id)
    : wnd::CMessageWindowT<wxPanel>(parent, id, wxDefaultPosition, wxSize(200, 22), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    Init(ToWxColour(CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(kPickerBackgroundColour)));
}

CDlgDevCombobox::CDlgDevCombobox(wxWindow* parent, COLORREF background, wxWindowID id)
    : wnd::CMessageWindowT<wxPanel>(parent, id, wxDefaultPosition, wxSize(200, 22), wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    Init(ToWxColour(background));
}

CDlgDevCombobox::~CDlgDevCombobox()
{
    // The popup is a top-level child: it goes now, before anything of the
    // picker it calls is gone.
    if (m_search) {
        m_search->DetachPicker();
        delete m_search;
        m_search = nullptr;
    }
}

void CDlgDevCombobox::Init(const wxColour& background)
{
    // wxAutoBufferedPaintDC needs this style; OnPaint therefore has to clear the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background = background;
    m_combo = new CVehicleDropCombo(this, IDC_COMBO);
    // The callbacks capture this. The combo is a child that the base class destroys after the
    // picker's own members, and it empties its callbacks in its destructor, so its teardown calls
    // nothing here.
    m_combo->onDropDown = [this] { OnDropDown(); };
    m_combo->onEditChange = [this] { OnEditChange(); };
    m_combo->onSelChange = [this] { OnSelChange(); };
    m_combo->onSelEndOk = [this] { OnSelEndOk(); };
    m_combo->onKillFocus = [this] { OnComboKillFocus(); };

    m_search = new CDlgDBSearch(this, this);
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // Without the icon Layout_ gives the combo the full width, and OnLeftDown never opens the
    // popup.
    if (versions->IsVersions(0) && !versions->IsSubVersions(0))
        m_showIcon = false;
    wxImage image;
    const wxString path = SkinImagePath("search.png");
    // If there is no picture, m_icon stays invalid: OnPaint draws nothing and m_iconRect stays
    // empty, so no click hits it, though Layout_ still keeps the room.
    if (wxFileExists(path) && image.LoadFile(path, wxBITMAP_TYPE_PNG))
        m_icon = wxBitmap(image);

    Bind(wxEVT_PAINT, &CDlgDevCombobox::OnPaint, this);
    Bind(wxEVT_SIZE, &CDlgDevCombobox::OnSize, this);
    Bind(wxEVT_MOTION, &CDlgDevCombobox::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgDevCombobox::OnLeftDown, this);
    Layout_();
}

void CDlgDevCombobox::SetTrackVehicleSink(std::function<void(int)> sink) { PickerTrackSink() = std::move(sink); }

bool CDlgDevCombobox::ListsOff()
{
    return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(picker_rules::kNoListEditionBit) != 0;
}

void CDlgDevCombobox::SendToParent(uint32_t msg, int vehicleId)
{
    // An id of -1 survives the cast to WPARAM, because the tree dialogs cast it back to int.
    wnd::Send(wnd::TargetOf(GetParent()), msg, static_cast<WPARAM>(vehicleId));
}

// Changes only the stored id and tells the parent; the edit text and the track sink are left
// alone. SetPickedText writes the text.
void CDlgDevCombobox::SetSelectedVehicle(int vehicleId)
{
    m_state.SetChosenId(vehicleId);
    SendToParent(UM_PICK_VEHICLE, vehicleId);
}

std::wstring CDlgDevCombobox::GetTypedName() const
{
    return picker_rules::TypedName(m_combo->GetEditText().ToStdWstring());
}

int CDlgDevCombobox::ResolveTypedVehicle()
{
    return m_state.ResolveTyped(m_combo->GetEditText().ToStdWstring(), ListsOff());
}

void CDlgDevCombobox::SetPickedText(const wxString& text)
{
    // SetEditText keeps onEditChange quiet, so this starts no search and does not open the list.
    m_combo->SetEditText(text);
}

bool CDlgDevCombobox::Show(bool show)
{
    // The popup is a top-level window and would stay on the screen when only the panel is hidden.
    if (!show && m_search)
        m_search->Hide();
    return wnd::CMessageWindowT<wxPanel>::Show(show);
}

void CDlgDevCombobox::Layout_()
{
    const wxSize size = GetClientSize();
    // A picker 200 wide gives the combo 180 and keeps 20 for the icon; below 20 the combo's width
    // is held at 0.
    const int width = m_showIcon ? size.x - kIconRoom : size.x;
    m_combo->SetSize(0, 0, width > 0 ? width : 0, size.y);
    Refresh(false);
}

void CDlgDevCombobox::OnSize(wxSizeEvent& event)
{
    Layout_();
    event.Skip();
}

void CDlgDevCombobox::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_background));
    dc.Clear();
    if (m_showIcon && m_icon.IsOk()) {
        // GetRight() is the last pixel inside the combo, hence the + 1: a combo 180 wide ends at
        // 179 and the icon starts at 184.
        const int x = m_combo->GetRect().GetRight() + 1 + kIconGap;
        dc.DrawBitmap(m_icon, x, kIconTop, true);
        // Hover and click test this rectangle, so the icon reacts only after it has been painted
        // once.
        m_iconRect = wxRect(x, kIconTop, m_icon.GetWidth(), m_icon.GetHeight());
    }
}

void CDlgDevCombobox::OnMotion(wxMouseEvent& event)
{
    const bool over = m_iconRect.Contains(event.GetPosition());
    if (over != m_overIcon) {
        m_overIcon = over;
        SetCursor(over ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
    event.Skip();
}

void CDlgDevCombobox::OnLeftDown(wxMouseEvent& event)
{
    if (m_showIcon && m_iconRect.Contains(event.GetPosition())) {
        // The same popup is used each time, so it is reset before it is shown, not after.
        m_search->Reset();
        m_search->CentreOnParent();
        m_search->Show();
        m_search->Raise();
        return;
    }
    event.Skip();
}

// Rows go in from index 0, so callers empty the combo first or the new rows would land before the
// old ones. The id becomes the item data that the selection handlers read back.
void CDlgDevCombobox::FillList(const std::vector<picker_rules::Entry>& entries)
{
    int index = 0;
    for (const picker_rules::Entry& entry : entries)
        m_combo->InsertString(index++, entry.text, entry.vehicleId);
}

void CDlgDevCombobox::OnDropDown()
{
    // ShowDropDown calls this before it sizes the popup. When OnEditChange opened the list, the
    // refill is refused and the search's rows stay.
    if (!m_state.TakeDropDownRefill())
        return;
    m_combo->ResetContent();
    FillList(picker_rules::AllVehicles(ListsOff()));
}

void CDlgDevCombobox::OnEditChange()
{
    // The search gets the trimmed text, but the text as typed is kept and written back after
    // opening, so a trailing space is not lost while typing.
    const wxString typed = m_combo->GetEditText();
    const std::wstring text = picker_rules::Trim(typed.ToStdWstring());
    m_combo->ResetContent();
    FillList(picker_rules::SearchVehicles(text, ListsOff()));
    // The suppress flag is set first so the drop-down keeps this list.
    if (m_state.AfterTyping(static_cast<size_t>(m_combo->GetCount()), m_combo->IsDroppedDown())) {
        m_combo->ShowDropDown(true);
        m_combo->SetEditText(typed);
        m_combo->SetCaretToEnd();
    } else {
        m_combo->ShowDropDown(false);
    }
}

void CDlgDevCombobox::OnSelEndOk()
{
    const int current = m_combo->GetCurSel();
    // Sending UM_PICK_VEHICLE from OnSelChange can make the parent take the focus, which empties
    // the combo; there is then no current row left.
    if (current < 0)
        return;
    // Id and text are copied out before the message is sent, because the parent's answer may move
    // the focus and so clear the rows.
    m_state.Choose(static_cast<int>(m_combo->GetItemData(current)), m_combo->GetLBText(current).ToStdWstring());
    SendToParent(UM_PICK_VEHICLE_FOCUS, m_state.GetChosenId());
}

void CDlgDevCombobox::OnSelChange()
{
    const int current = m_combo->GetCurSel();
    // A row with data -1 carries no vehicle: the chosen id stays, and neither the parent nor the
    // sink is told.
    if (current >= 0 && m_combo->GetItemData(current) == -1)
        return;
    if (current >= 0) {
        m_state.Choose(static_cast<int>(m_combo->GetItemData(current)), m_combo->GetLBText(current).ToStdWstring());
        SendToParent(UM_PICK_VEHICLE, m_state.GetChosenId());
    }
    if (PickerTrackSink())
        PickerTrackSink()(m_state.GetChosenId());
}

void CDlgDevCombobox::OnComboKillFocus()
{
    // Only the rows and the current row go; the edit text and the chosen id stay. The combo has
    // closed the popup by now.
    m_combo->ResetContent();
}
