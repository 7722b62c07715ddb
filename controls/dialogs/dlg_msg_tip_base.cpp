/*
 * Shows a message popup whose mode decides which buttons appear and what each way of closing
 * answers. The constructor makes the window and three hidden buttons; SetText only stores the
 * strings, so it has to come before the first show, when OnInitDialog sizes the window to the
 * message and then places the buttons the mode wants. SizeToText and DrawExtra use the same font
 * and message rectangle, so that the rows measured are the rows painted.
 */
#include "controls/dialogs/dlg_msg_tip_base.h"

#include "controls/dialogs/msg_tip_layout.h"
#include "controls/dialogs/text_wrap.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"
#include "controls/skin/img_base.h"
#include "controls/skin/layout_helpers.h"
#include "controls/skin/theme_source.h"

#include <wx/dcclient.h>
#include <wx/display.h>

namespace {

int g_screenWidthOverride = 0;

constexpr COLORREF kMessageColor = 0x3C3C3C;

} // namespace

CDlgMsgTipBase::CDlgMsgTipBase(int mode, wxWindow* parent) : m_mode(mode)
{
    m_icon = CreateImage(1);
    if (m_icon)
        m_icon->LoadFromFile(SkinImagePath("msg_tip.png"));

    // A 220 x 122 dialog-unit popup in "Tahoma" 8, which the font rule makes
    // the shared normal font.
    Create(parent, wxSize(300, 175));
    SetFont(CGlobalFont::MakeFont(0, -11, 0, "Tahoma"));
    // Dialog units scale with the window's font, so the font has to be set before this conversion,
    // which replaces the provisional 300 x 175 size given to Create.
    SetSize(ConvertDialogToPixels(wxSize(220, 122)));

    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");
    m_no = new CCxTextButton(this, IDNO, "No");
    for (CCxTextButton* button : {m_ok, m_cancel, m_no})
        button->Hide();
    Bind(wxEVT_BUTTON, &CDlgMsgTipBase::OnNo, this, IDNO);
}

CDlgMsgTipBase::~CDlgMsgTipBase() = default;

void CDlgMsgTipBase::SetText(const wxString& message, const wxString& title)
{
    m_message = message;
    m_title = title;
}

void CDlgMsgTipBase::SetText(const wchar_t* message, const wchar_t* title)
{
    // A null pointer counts as an empty string.
    SetText(message ? wxString(message) : wxString(), title ? wxString(title) : wxString());
}

CCxTextButton* CDlgMsgTipBase::GetButton(int id) const
{
    switch (id) {
    case IDOK: return m_ok;
    case IDCANCEL: return m_cancel;
    case IDNO: return m_no;
    default: return nullptr;
    }
}

void CDlgMsgTipBase::SetScreenWidthOverride(int width)
{
    g_screenWidthOverride = width;
}

int CDlgMsgTipBase::ScreenWidth()
{
    // Only a positive override counts; 0 or a negative width falls through to the display.
    if (g_screenWidthOverride > 0)
        return g_screenWidthOverride;
    return wxDisplay().GetGeometry().width;
}

wxRect CDlgMsgTipBase::MessageRect(const wxSize& client)
{
    return MsgTipMessageRect(client);
}

void CDlgMsgTipBase::InitButtonText() {}

bool CDlgMsgTipBase::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();

    // The theme's default button pictures, which also size the buttons.
    for (CCxTextButton* button : {m_ok, m_cancel, m_no}) {
        button->Hide();
        button->SetImages();
    }
    SetTitleText(m_title);
    // Has to precede the placement below, which reads the client size set here.
    SizeToText();

    m_ok->Show();
    if (m_mode == 1) {
        CenterButtonsAtBottom(this, {m_ok, m_cancel});
        m_cancel->Show();
    } else if (m_mode == 3) {
        CenterButtonsAtBottom(this, {m_ok, m_no, m_cancel});
        m_cancel->Show();
        m_no->Show();
    } else {
        const wxSize client = GetClientSize();
        const wxSize button = m_ok->GetSize();
        // Centred, 12 pixels above the bottom edge: an 80 x 24 button in a 300 x 175 client goes
        // to (110, 139).
        MoveCtrlTo(client.x / 2 - button.x / 2, client.y - button.y - 12, m_ok);
    }
    InitButtonText();
    return true;
}

void CDlgMsgTipBase::SelectMessageFont(wxDC& dc)
{
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    if (font.IsOk())
        dc.SetFont(font);
}

std::vector<wxSize> CDlgMsgTipBase::MeasureLines() const
{
    wxClientDC dc(const_cast<CDlgMsgTipBase*>(this));
    SelectMessageFont(dc);
    std::vector<wxSize> extents;
    // An empty line keeps its entry, with zero extent, so there is one entry for each line split
    // off.
    for (const wxString& line : SplitMsgLines(m_message))
        extents.push_back(line.empty() ? wxSize(0, 0) : dc.GetTextExtent(line));
    return extents;
}

void CDlgMsgTipBase::SizeToText()
{
    const int width = MsgTipWidthFromExtents(MeasureLines(), ScreenWidth());
    // The rows are counted as DrawExtra makes them: wrapped at the width of
    // the message rectangle of this dialog width, in the same font.
    wxClientDC dc(this);
    SelectMessageFont(dc);
    const wxSize frame = GetSize() - GetClientSize();
    // Only the width of this rectangle is used, so its height can be 0 while the final height is
    // still unknown.
    const int textWidth = MessageRect(wxSize(width - frame.x, 0)).width;
    m_rows = static_cast<int>(WrapTextLines(dc, m_message, textWidth).size());
    SetSize(width, MsgTipHeightForRows(WrapLineHeight(dc), m_rows));
    CentreOnParent();
}

bool CDlgMsgTipBase::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // Enter and Space act as OK whichever button has the focus.
    const int key = event.GetKeyCode();
    // Consumed before the focused button sees the key: with Cancel focused in mode 1, Enter still
    // takes the OK path.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE) {
        OnOK();
        return true;
    }
    return false;
}

void CDlgMsgTipBase::OnOK()
{
    // A failed Validate or data transfer leaves the dialog open.
    switch (m_mode) {
    case 0:
    case 1:
        if (Validate() && TransferDataFromWindow())
            EndDialog(IDOK);
        break;
    case 3:
    case 4:
        if (Validate() && TransferDataFromWindow())
            EndDialog(IDYES);
        break;
    default: // mode 2: only the owner closes it
        break;
    }
}

void CDlgMsgTipBase::OnCancel()
{
    // Modes 0, 1 and 3 end without validating; mode 4 gives the same answer as OnOK and so
    // validates first.
    switch (m_mode) {
    case 0:
        EndDialog(IDOK);
        break;
    case 1:
    case 3:
        EndDialog(IDCANCEL);
        break;
    case 4:
        if (Validate() && TransferDataFromWindow())
            EndDialog(IDYES);
        break;
    default: // mode 2
        break;
    }
}

void CDlgMsgTipBase::OnNo(wxCommandEvent&)
{
    EndDialog(IDNO);
}

void CDlgMsgTipBase::DrawExtra(wxDC& dc)
{
    // Drawn at its own size; without a loaded picture the message is still painted.
    if (m_icon && m_icon->IsLoaded())
        m_icon->DrawToRect(dc, wxRect(50, 70, m_icon->GetWidth(), m_icon->GetHeight()));
    if (m_message.empty())
        return;
    SelectMessageFont(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToWxColour(kMessageColor));
    DrawWrappedText(dc, m_message, MessageRect(GetClientSize()));
}
