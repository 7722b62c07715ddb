// The login window's edition layouts: size and place, hidden buttons, button
// pictures, fonts, white texts and the drawing some editions add.
#include "tarvenor/shell/login/dlg_login.h"

#include "controls/combos/combo_box.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"
#include "controls/skin/img_gdiplus.h"
#include "controls/skin/theme_source.h"
#include "tarvenor/shell/login/login_text.h"

#include <wx/dc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Adapts an already built login window to one edition, as described by the traits in m_edition.
// ApplyEditionLayout does the one-time work: colours, button pictures and fonts first, then
// hiding, resizing and moving controls, and last the pictures that are painted instead of being
// controls. DrawEditionExtra paints those pictures and the edition's texts from the members the
// layout filled, so without the layout it finds no pictures. OnSizeEdition holds the fixed
// rectangle of the Wide5 layout afterwards, with m_placing guarding against its own resize.
constexpr COLORREF kEditionWhite = MakeColorRef(255, 255, 255);
constexpr unsigned char kEditionDarkGround[3] = {32, 52, 82};
constexpr int kEditionFontNormal = 400;
constexpr int kEditionFontBold = 700;
// The operator's block over the user panel picture.
const wxPoint kPanelBlockInset{30, 60};
const wxPoint kPanelUserIcon{24, 16};
// Feature pictures: two rows of four on the left of the wall.
const wxPoint kFeatureOrigin{110, 220};
const wxSize kFeatureCell{180, 170};
constexpr int kFeatureColumns = 4;
constexpr int kFeatureCaptionGap = 8;
// Distance of the corner buttons from the window edge, and also the gap between the two check
// boxes when they are moved under the labels.
constexpr int kCornerMargin = 6;
constexpr int kHintGap = 6;
// The title of the square edition.
const wxRect kSquareTitleRect{wxPoint(100, 28), wxPoint(320, 60)};

// A null name means the edition has no picture for that button state; it becomes an empty path
// instead of reaching SkinImagePath.
wxString PictureOrEmpty(const char* name) { return name ? SkinImagePath(name) : wxString(); }

// Returns an object even when the file did not load, so users test IsLoaded before drawing or
// measuring.
std::unique_ptr<CImgBase> LoadEditionPicture(const char* name)
{
    auto picture = std::make_unique<CImgGdiPlus>();
    picture->LoadFromFile(SkinImagePath(name));
    return picture;
}

void DrawIfLoaded(wxDC& dc, const std::unique_ptr<CImgBase>& picture, int x, int y)
{
    if (picture && picture->IsLoaded())
        picture->Draw(dc, x, y);
}

// A button without its pictures keeps a size that can be clicked.
void KeepClickable(CCxButton* button, const wxSize& fallback)
{
    // Only the width decides: a button 0 wide takes the fallback size, one 4 wide keeps its own.
    if (button->GetSize().x < 4)
        button->SetSize(fallback);
}

} // namespace

// These getters are defined here because the conversion to wxWindow needs the full button classes,
// which the header only forward declares.
wxWindow* CDlgLogin::GetSettingButton() const { return m_setting; }
wxWindow* CDlgLogin::GetExitButton() const { return m_exit; }
wxWindow* CDlgLogin::GetCloseButton() const { return m_close; }
wxWindow* CDlgLogin::GetMinButton() const { return m_min; }

wxWindow* CDlgLogin::GetLabel(int id) const
{
    switch (id) {
    case IDC_LABEL_USER: return m_labels[0];
    case IDC_LABEL_PASSWORD: return m_labels[1];
    case IDC_LABEL_SERVER: return m_labels[2];
    case IDC_HINT: return m_hint;
    default: return nullptr;
    }
}

// Moves the operator's controls by one common offset, so their spacing stays as built. Hidden
// controls move too. All thirteen pointers are used unchecked and must exist in each edition. The
// move is relative: a second call shifts the block again. The corner buttons are left out because
// PlaceCornerButtons computes their position from the window width.
void CDlgLogin::ShiftControlBlock(const wxPoint& offset)
{
    wxWindow* block[] = {m_labels[0], m_labels[1], m_labels[2], m_user,  m_password, m_server, m_alias,
                         m_serverEdit, m_remember,  m_autoLogin, m_hint,  m_login,    m_exit};
    for (wxWindow* window : block)
        window->Move(window->GetPosition() + offset);
}

void CDlgLogin::PlaceCornerButtons()
{
    // Close at the right edge, then minimise and settings to its left.
    int right = GetSize().x - kCornerMargin;
    for (CCxButton* button : {m_close, m_min, m_setting}) {
        // A hidden button takes no room, so the next one closes up to the edge. With a window 800
        // wide and buttons 20 wide, the first shown lands at x 774 and the second at 752.
        if (!button->IsShown())
            continue;
        right -= button->GetSize().x;
        button->Move(right, kCornerMargin);
        right -= 2;
    }
}

void CDlgLogin::ApplyEditionLayout()
{
    const LoginEditionTraits& e = m_edition;

    // Without the edition's background picture, a dark ground keeps the
    // white texts readable (the controls paint on their parent's colour).
    if ((e.whiteTexts || e.whiteButtonText) && !(m_background && m_background->IsLoaded()))
        SetBackgroundColour(wxColour(kEditionDarkGround[0], kEditionDarkGround[1], kEditionDarkGround[2]));
    if (e.whiteTexts) {
        for (wxStaticText* label : {m_labels[0], m_labels[1], m_labels[2], m_hint})
            label->SetForegroundColour(*wxWHITE);
        m_remember->SetTextColor(kEditionWhite);
        m_autoLogin->SetTextColor(kEditionWhite);
    }

    // The normal picture decides whether the edition has its own button pictures; the other three
    // states may be missing.
    if (e.loginPictures.normal) {
        for (CCxButton* button : {static_cast<CCxButton*>(m_login), static_cast<CCxButton*>(m_exit)}) {
            button->SetImages(PictureOrEmpty(e.loginPictures.normal), PictureOrEmpty(e.loginPictures.pressed),
                              PictureOrEmpty(e.loginPictures.hover), PictureOrEmpty(e.loginPictures.disabled));
            KeepClickable(button, wxSize(100, 28));
        }
    }
    if (e.whiteButtonText) {
        for (CCxButton* button : {static_cast<CCxButton*>(m_login), static_cast<CCxButton*>(m_exit)}) {
            button->SetTextColor(kEditionWhite);
            button->SetHoverTextColor(kEditionWhite);
        }
    }
    if (e.settingNormal) {
        m_setting->SetImages(PictureOrEmpty(e.settingNormal), PictureOrEmpty(e.settingOver));
        KeepClickable(m_setting, wxSize(24, 20));
    }

    // The font steps run from general to special, and a later one overrides an earlier one: bold
    // for every direct child, then the large input font, then the caption font of the two buttons.
    if (e.boldTahomaEverywhere) {
        const wxFont bold = CGlobalFont::MakeFont(0, 16, kEditionFontBold, "Tahoma");
        for (wxWindow* child : GetChildren())
            child->SetFont(bold);
        for (CCxButton* button : {static_cast<CCxButton*>(m_login), static_cast<CCxButton*>(m_exit)})
            button->SetTextFont(0, 16, kEditionFontBold, "Tahoma");
    }
    if (e.largeInputFont) {
        const wxFont large = CGlobalFont::MakeFont(0, 24, kEditionFontNormal, "Tahoma");
        // The casts give the list one element type, which the loop needs because the controls are
        // of different classes.
        for (wxWindow* input : {static_cast<wxWindow*>(m_user), static_cast<wxWindow*>(m_password),
                                static_cast<wxWindow*>(m_server)})
            input->SetFont(large);
    }
    if (e.captionFontSimSun) {
        m_login->SetTextFont(0, 22, 500, "SimSun");
        m_exit->SetTextFont(0, 22, 500, "SimSun");
    }

    if (e.hideSetting)
        m_setting->Hide();
    if (e.hideClose) {
        m_close->Hide();
        m_min->Hide();
    }
    if (e.hideExit)
        m_exit->Hide();
    if (e.hideServerRow) {
        m_labels[2]->Hide();
        m_server->Hide();
    }

    // A width of 0 keeps the size and control positions as built. Otherwise the default offset is
    // half the growth: from 400 x 300 to 600 x 400 the block moves by (100, 50).
    if (e.width > 0) {
        const wxSize before = GetSize();
        SetSize(wxSize(e.width, e.height));
        wxPoint offset((e.width - before.x) / 2, (e.height - before.y) / 2);
        // Here the offset is the target minus the user label's present position, so that label
        // lands exactly on the target. At 1200 x 800 the target is (400, 200); a label at (50, 90)
        // gives the offset (350, 110).
        if (e.layout == LoginLayout::Wide5) {
            // A third across, a quarter down.
            offset = wxPoint(e.width / 3, e.height / 4) - m_labels[0]->GetPosition();
        } else if (e.extra == LoginExtraDrawing::FeatureWall || e.extra == LoginExtraDrawing::PanelAt) {
            // The same anchoring, measured from the panel: a panel at (700, 200) puts the user
            // label at (730, 260).
            offset = wxPoint(e.panelX, e.panelY) + kPanelBlockInset - m_labels[0]->GetPosition();
        }
        ShiftControlBlock(offset);
        // A narrow window: the check boxes start under the labels.
        if (m_autoLogin->GetRect().GetRight() >= e.width - kCornerMargin) {
            // Read after the shift, so the row starts at the label's final x and keeps its own
            // height in the window.
            const wxPoint start(m_labels[0]->GetPosition().x, m_remember->GetPosition().y);
            m_remember->Move(start);
            m_autoLogin->Move(start + wxPoint(m_remember->GetSize().x + kCornerMargin, 0));
        }
    }
    // Has to follow the hiding and the resize, since it skips hidden buttons and measures from the
    // final width.
    PlaceCornerButtons();

    if (e.extra == LoginExtraDrawing::FeatureWall || e.extra == LoginExtraDrawing::PanelAt)
        m_panelPicture = LoadEditionPicture("login_bk2.png");
    if (e.extra == LoginExtraDrawing::FeatureWall) {
        m_userPicture = LoadEditionPicture("login_username.png");
        for (const char* name : kLoginFeaturePictures)
            m_featurePictures.push_back(LoadEditionPicture(name));
    }

    // Placement comes after the resize because centring depends on the final size. Any other
    // placement value leaves the window where it is.
    if (e.placement == LoginPlacement::ScreenOrigin)
        Move(0, 0);
    else if (e.placement == LoginPlacement::Centred)
        CentreOnScreen();
    Refresh();
}

void CDlgLogin::OnSizeEdition(wxSizeEvent& event)
{
    // Lets the normal size handling run as well, whichever way this handler returns.
    event.Skip();
    // Edition 5 stays at the screen origin with its fixed size.
    if (m_edition.layout != LoginLayout::Wide5 || !m_initDone || m_placing)
        return;
    const wxRect wanted(0, 0, m_edition.width, m_edition.height);
    if (GetRect() == wanted)
        return;
    // SetSize can raise another size event before it returns; the flag makes that nested call
    // leave at once.
    m_placing = true;
    SetSize(wanted);
    m_placing = false;
}

void CDlgLogin::DrawEditionExtra(wxDC& dc)
{
    const LoginEditionTraits& e = m_edition;
    switch (e.extra) {
    case LoginExtraDrawing::None: return;
    case LoginExtraDrawing::SettingsHint: {
        const wxString text = LoginText(kLoginSettingsHintTextId);
        dc.SetFont(GetFont());
        dc.SetTextForeground(ToWxColour(kLoginSettingsHintColour));
        // Measured after SetFont, since the extent depends on the font selected in the dc. The
        // text ends 6 pixels left of the button: with the button at x 500 and a text 80 wide it
        // starts at 414.
        const wxSize extent = dc.GetTextExtent(text);
        const wxRect button = m_setting->GetRect();
        dc.DrawText(text, button.x - kHintGap - extent.x, button.y + (button.height - extent.y) / 2);
        return;
    }
    case LoginExtraDrawing::FeatureWall: {
        dc.SetFont(CGlobalFont::MakeFont(0, 20, kEditionFontNormal, "Tahoma"));
        dc.SetTextForeground(*wxWHITE);
        for (int i = 0; i < kLoginFeatureCount; ++i) {
            // Cells fill row by row: index 5 is column 1, row 1, at (110 + 180, 220 + 170) = (290,
            // 390).
            const wxPoint cell(kFeatureOrigin.x + (i % kFeatureColumns) * kFeatureCell.x,
                               kFeatureOrigin.y + (i / kFeatureColumns) * kFeatureCell.y);
            int pictureHeight = 0;
            // Pictures and captions are paired by index. A picture that is absent or not loaded
            // counts as height 0, so its caption moves up to 8 pixels below the cell's top.
            CImgBase* picture = m_featurePictures.size() > static_cast<size_t>(i) ? m_featurePictures[i].get() : nullptr;
            if (picture && picture->IsLoaded()) {
                const int x = cell.x + (kFeatureCell.x - picture->GetWidth()) / 2;
                picture->Draw(dc, x, cell.y);
                pictureHeight = picture->GetHeight();
            }
            const wxString caption = LoginText(kLoginFirstFeatureTextId + i);
            const wxSize extent = dc.GetTextExtent(caption);
            dc.DrawText(caption, cell.x + (kFeatureCell.x - extent.x) / 2, cell.y + pictureHeight + kFeatureCaptionGap);
        }
        // The panel goes first, so that the user picture and the text stay on top of it.
        DrawIfLoaded(dc, m_panelPicture, e.panelX, e.panelY);
        DrawIfLoaded(dc, m_userPicture, e.panelX + kPanelUserIcon.x, e.panelY + kPanelUserIcon.y);
        // Without the user picture the text starts at the picture's own place; with one 16 wide it
        // starts 22 further right.
        const int iconWidth = m_userPicture && m_userPicture->IsLoaded() ? m_userPicture->GetWidth() + kHintGap : 0;
        dc.DrawText(LoginText(kLoginPanelTextId), e.panelX + kPanelUserIcon.x + iconWidth,
                    e.panelY + kPanelUserIcon.y);
        return;
    }
    case LoginExtraDrawing::TitleText:
        dc.SetFont(GetFont());
        dc.SetTextForeground(*wxWHITE);
        // The rectangle is built from two corner points, both inclusive, so the title is centred
        // in 221 x 33 pixels.
        dc.DrawLabel(LoginText(kLoginTitleTextId), kSquareTitleRect, wxALIGN_CENTER);
        return;
    case LoginExtraDrawing::PanelAt: DrawIfLoaded(dc, m_panelPicture, e.panelX, e.panelY); return;
    }
}
