// The shared part of the PTZ pads.
#include "tarvenor/video/ptz/ptz_pad_page.h"

#include "controls/base/dialog_checks.h"
#include "controls/base/language.h"
#include "controls/skin/cx_ptz_button.h"
#include "controls/skin/theme_source.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>


namespace {

// Buttons whose pictures the theme lacks draw a plain face of this size,
// small enough that the pad's buttons do not cover each other's middles.
const wxSize kPtzPlainButtonSize(26, 18);
// The preset buttons stand 42 pixels apart (98, 140, 182), so a width of 40 leaves a gap of two
// between them.
const wxSize kPtzPresetButtonSize(40, 22);
// Placed at x = 15, the edit ends at 75, clear of the call button at 98.
const wxSize kPtzPresetEditSize(60, 22);
const wxColour kPtzPlainBackground(54, 60, 70);

wxString PtzText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

// Takes ownership of the rules and the host. The rules are used without a null check, so a page
// needs a real rules object. No buttons are made here: a derived page adds and places them through
// the protected methods.
CPtzPadPage::CPtzPadPage(wxWindow* parent, wxWindowID id, std::unique_ptr<ptz_pane::CDlgPanePtzRules> rules,
                         std::unique_ptr<IPtzPadHost> host)
    : CMessageWindowT<wxPanel>(parent, id, wxDefaultPosition, wxSize(230, 180), wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_rules(std::move(rules)), m_host(std::move(host))
{
    // wxAutoBufferedPaintDC in OnPaintPage requires this style; it also keeps the system from
    // erasing the page before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Neither picture is required: PaintTo checks the pointer and IsLoaded, and falls back to a
    // plain colour or leaves the pad picture out.
    m_background = CreateImage(1);
    if (m_background)
        m_background->LoadFromFile(SkinImagePath("ptz_bg.jpg"));
    m_pad = CreateImage(1);
    if (m_pad)
        m_pad->LoadFromFile(SkinImagePath("ptz.jpg"));
    m_tips.AttachToButtons(this);
    // A held button reports its id in wParam and the mouse message in lParam. This path carries
    // press and release; simple clicks come through wxEVT_BUTTON.
    OnMessage(WM_PTZ_BUTTON_ACTION, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        m_rules->OnPadAction(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    Bind(wxEVT_PAINT, &CPtzPadPage::OnPaintPage, this);
    // Button events travel up from the child to its parent, so one handler on the page serves the
    // buttons.
    Bind(wxEVT_BUTTON, &CPtzPadPage::OnButton, this);
}

// The message handler uses m_rules through this, so it is taken off before the members are
// destroyed.
CPtzPadPage::~CPtzPadPage() { DetachMessages(); }

// Null for an id that was not added, which is normal for a page with fewer buttons; callers must
// check.
CCxButton* CPtzPadPage::GetButton(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

CCxButton* CPtzPadPage::AddButton(int id, const wxString& caption, const ptz_pane::ButtonLook* look, bool held)
{
    // The page is the wx parent and deletes the button; m_buttons only keeps a plain pointer for
    // lookup.
    CCxButton* button = held ? new CCxPTZButton(this, id, caption) : new CCxButton(this, id, caption);
    if (look && *look->normal)
        button->SetImages(SkinImagePath(look->normal), SkinImagePath(look->over));
    // A width below 4 is taken to mean that no picture gave the button a size. PlaceButton makes
    // the same test to decide whether it must set one.
    const bool pictured = button->GetSize().x >= 4;
    const wchar_t* plain = pictured ? nullptr : ptz_pane::PlainCaption(id);
    // A pictured button shows its icon; the preset buttons' pictures are
    // faces under their caption.
    const bool preset = id == ptz_pane::IDC_PRESET_CALL || id == ptz_pane::IDC_PRESET_SET || id == ptz_pane::IDC_PRESET_DELETE;
    // With a picture, an arrow button draws no text and a preset button draws its caption. Without
    // one, IDC_UP draws its arrow sign and a zoom button, which has no sign, draws its caption.
    button->SetButtonText(plain ? wxString(plain) : (pictured && !preset ? wxString() : caption));
    // The window label keeps a readable text even where the drawn text is empty.
    button->SetLabel(plain ? wxString(plain) : caption);
    if (look && look->tipId)
        m_tips.AddTool(button, PtzText(look->tipId));
    m_buttons[id] = button;
    return button;
}

void CPtzPadPage::AddPresetEdit()
{
    // The starting "1" matches the first remembered text and preset number of the rules, so a
    // first entry that is too large falls back to "1".
    m_presetEdit = new wxTextCtrl(this, ptz_pane::IDC_PRESET_EDIT, "1", ptz_pane::kPresetEditPlace, kPtzPresetEditSize,
                                  0, wxTextValidator(wxFILTER_DIGITS));
    // The same limit of four characters as in ParsePreset.
    m_presetEdit->SetMaxLength(4);
    m_presetEdit->Bind(wxEVT_TEXT, &CPtzPadPage::OnPresetText, this);
}

// Does nothing for a button the page did not add, so a caller can go through a full list of ids.
// The size is set only when pictures gave none.
void CPtzPadPage::PlaceButton(int id, const wxPoint& place)
{
    CCxButton* button = GetButton(id);
    if (!button)
        return;
    button->Move(place);
    if (button->GetSize().x < 4) {
        const bool wide = id == ptz_pane::IDC_PRESET_CALL || id == ptz_pane::IDC_PRESET_SET ||
                          id == ptz_pane::IDC_PRESET_DELETE || id == ptz_pane::IDC_LIGHT || id == ptz_pane::IDC_WIPER;
        button->SetSize(wide ? kPtzPresetButtonSize : kPtzPlainButtonSize);
    }
}

// Changes the rules first, then redraws from them; nothing is sent to the device.
void CPtzPadPage::SetLightWiperState(int light, int wiper)
{
    m_rules->SetLightWiperState(light, wiper);
    ShowLightWiper();
}

// Rebuilds both buttons from the state in the rules, so it can be called after a click, a failed
// send or a report from outside.
void CPtzPadPage::ShowLightWiper()
{
    struct Toggle {
        int id;
        bool on;
        const char* image;
        int tip;
    };
    const bool light = m_rules->IsLightOn() != 0;
    const bool wiper = m_rules->IsWiperOn() != 0;
    for (const Toggle& toggle : {Toggle{ptz_pane::IDC_LIGHT, light, ptz_pane::LightImage(light), ptz_pane::LightTip(light)},
                                 Toggle{ptz_pane::IDC_WIPER, wiper, ptz_pane::WiperImage(wiper), ptz_pane::WiperTip(wiper)}}) {
        CCxButton* button = GetButton(toggle.id);
        if (!button)
            continue;
        // Position and size are taken before SetImages, which may change them, and are put back
        // afterwards; the size only when the new picture gave none.
        const wxPoint at = button->GetPosition();
        const wxSize size = button->GetSize();
        button->SetImages(SkinImagePath(toggle.image), SkinImagePath(toggle.image));
        if (button->GetSize().x < 4)
            button->SetSize(size);
        button->Move(at);
        button->SetSelected(toggle.on ? 1 : 0);
        m_tips.AddTool(button, PtzText(toggle.tip));
        button->Refresh();
    }
}

// Same pattern as ShowLightWiper, without a tip, since the cruise has no tip per state.
void CPtzPadPage::SetCruiseLook()
{
    CCxButton* button = GetButton(ptz_pane::IDC_CRUISE);
    if (!button)
        return;
    const bool on = m_rules->IsCruiseOn() != 0;
    const wxSize size = button->GetSize();
    button->SetImages(SkinImagePath(ptz_pane::CruiseImage(on)), SkinImagePath(ptz_pane::CruiseImage(on)));
    if (button->GetSize().x < 4)
        button->SetSize(size);
    button->SetSelected(on ? 1 : 0);
    button->Refresh();
}

void CPtzPadPage::SetPresetSelection()
{
    // The position in this list is the preset mode of the rules: 0 call, 1 set, 2 delete.
    // Selecting the match and clearing the others makes the three work like radio buttons.
    const int ids[] = {ptz_pane::IDC_PRESET_CALL, ptz_pane::IDC_PRESET_SET, ptz_pane::IDC_PRESET_DELETE};
    for (int mode = 0; mode < 3; ++mode) {
        if (CCxButton* button = GetButton(ids[mode])) {
            button->SetSelected(m_rules->GetPresetMode() == mode ? 1 : 0);
            button->Refresh();
        }
    }
}

// The rules decide and send first, then the look is read back from them. After a light or wiper
// request that did not go out, the redraw shows the unchanged state.
void CPtzPadPage::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ptz_pane::IDC_LIGHT:
        m_rules->ClickLight();
        ShowLightWiper();
        break;
    case ptz_pane::IDC_WIPER:
        m_rules->ClickWiper();
        ShowLightWiper();
        break;
    case ptz_pane::IDC_CRUISE:
        m_rules->ClickCruise();
        SetCruiseLook();
        break;
    case ptz_pane::IDC_PRESET_CALL:
    case ptz_pane::IDC_PRESET_SET:
    case ptz_pane::IDC_PRESET_DELETE:
        // The edit's number is checked first, as the dialog's data exchange does.
        if (!m_presetEdit || !CheckDlgItemRange(this, ptz_pane::IDC_PRESET_EDIT, ptz_pane::kPresetMin, ptz_pane::kPresetMax))
            break;
        // The selection moves only when the rules accepted the number; otherwise the earlier
        // button stays selected.
        if (m_rules->ClickPreset(event.GetId(), m_presetEdit->GetValue().ToStdWstring()))
            SetPresetSelection();
        break;
    // Ids not handled here go on to other handlers, which lets a derived page have buttons of its
    // own.
    default: event.Skip(); break;
    }
}

// Puts the last accepted text back when the number grows too large: with "12" in the edit, typing
// 9 makes "129" and the edit returns to "12".
void CPtzPadPage::OnPresetText(wxCommandEvent& event)
{
    if (m_restoringPreset || !m_presetEdit)
        return;
    if (const auto previous = m_rules->OnPresetEdited(m_presetEdit->GetValue().ToStdWstring())) {
        // The flag keeps the restoring from being taken for an edit by the operator. ChangeValue,
        // unlike SetValue, sends no text event either.
        m_restoringPreset = true;
        m_presetEdit->ChangeValue(*previous);
        // Replacing the text loses the caret position, so it is set to the end for typing to go
        // on.
        m_presetEdit->SetInsertionPointEnd();
        m_restoringPreset = false;
    }
    event.Skip();
}

// Draws the page as seen through the given area, so a child can paint the piece of background
// behind it. The device origin is shifted by the area's corner: for a child at (142, 11), page
// pixel (142, 11) lands on the child's (0, 0).
void CPtzPadPage::PaintTo(wxDC& dc, const wxRect& area)
{
    const wxPoint origin = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(origin.x - area.x, origin.y - area.y);
    const wxRect client(GetClientSize());
    // A colour that was not set is not Ok, so the order is solid colour, background picture, plain
    // fallback colour.
    if (m_solid.IsOk()) {
        dc.SetBrush(wxBrush(m_solid));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(client);
    } else if (m_background && m_background->IsLoaded()) {
        m_background->DrawToRect(dc, client);
    } else {
        dc.SetBrush(wxBrush(kPtzPlainBackground));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(client);
    }
    if (m_padShown && m_pad && m_pad->IsLoaded())
        m_pad->Draw(dc, ptz_pane::kPadPicturePlace.x, ptz_pane::kPadPicturePlace.y);
    // The device context belongs to the caller, who goes on drawing with its own origin.
    dc.SetDeviceOrigin(origin.x, origin.y);
}

void CPtzPadPage::PaintBackgroundArea(wxDC& dc, const wxRect& area) { PaintTo(dc, area); }

void CPtzPadPage::OnPaintPage(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The client area starts at (0, 0), so the origin stays where it is and the whole page is
    // drawn.
    PaintTo(dc, wxRect(GetClientSize()));
}
