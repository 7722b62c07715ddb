// The logo setup window.
#include "tarvenor/shell/dialogs/dlg_logo_setup.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/pictures/pic_zoom_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/img_base.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "platform/code_page.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

using namespace logo_setup_rules;

namespace {

// Lets the operator pick a new login background and a new logo, and applies them only when Save
// runs. The choosers check a picture and keep it aside: the background as a path in
// m_chosenBackground, the logo as a staged copy made by CLogoSetupFiles. Save then reads the two
// text boxes to decide what to do: an empty background box leaves the background alone, while an
// empty logo box removes the logo. The logo file is touched only after the release message has
// gone to the notify window.
const wxSize kLogoLogoSetupSize(560, 530);
const wxSize kLogoButtonFallbackSize(90, 26);
constexpr int kLogoRowHeight = 24;
constexpr int kLogoHintWidth = 255;

wxString LogoText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Loads a picture only to learn its size. An empty path or a missing image object leaves loaded
// false, which CheckChosenBackground reads as unreadable for the new picture and as no size limit
// for the current one.
Picture LogoLoadPicture(const std::string& path)
{
    Picture picture;
    std::unique_ptr<CImgBase> image = CreateImage(1);
    if (image && !path.empty()) {
        image->LoadFromFile(wxString::FromUTF8(path));
        picture.loaded = image->IsLoaded();
        picture.width = image->GetWidth();
        picture.height = image->GetHeight();
    }
    return picture;
}

// Taken once, in the constructor's initialiser, so the paths stay the same for the dialog's life
// even if the theme changes meanwhile.
Paths LogoOperatorPaths()
{
    Paths paths;
    paths.themeBackground = GetSkinImageFolder() + "login_bg.png";
    paths.userBackground = UserLoginBackground();
    paths.userLogo = platform::WideToUtf8(CStaticObject<CMgrLogo>::GetInstance()->GetDefineLogoPath());
    return paths;
}

bool LogoExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

CDlgLogoSetup::CDlgLogoSetup(wxWindow* parent) : m_files(std::make_unique<CLogoSetupFiles>(LogoOperatorPaths()))
{
    Create(parent, kLogoLogoSetupSize, kTemplateId);
    auto label = [this](int id, wxPoint at, int width = 200) {
        return new wxStaticText(this, id, wxString(), at, wxSize(width, 20));
    };
    new wxStaticBox(this, 1508, wxString(), wxPoint(10, 40), wxSize(540, 290));
    label(1037, wxPoint(20, 62));
    m_current = new CPicZoomCtrl(this, IDC_CURRENT_PICTURE, wxPoint(20, 85), wxSize(250, 150));
    m_new = new CPicZoomCtrl(this, IDC_NEW_PICTURE, wxPoint(285, 85), wxSize(250, 150));
    m_backgroundBox = new wxTextCtrl(this, IDC_BACKGROUND_PATH, wxString(), wxPoint(20, 245), wxSize(400, kLogoRowHeight),
                                     wxTE_READONLY);
    label(1515, wxPoint(20, 280), 250);
    label(1516, wxPoint(285, 280), kLogoHintWidth);
    new wxStaticBox(this, 1514, wxString(), wxPoint(10, 338), wxSize(540, 130));
    label(1511, wxPoint(20, 362), 85);
    m_logoBox = new wxTextCtrl(this, IDC_LOGO_PATH, wxString(), wxPoint(110, 358), wxSize(310, kLogoRowHeight));
    label(1512, wxPoint(20, 398), 85);
    m_placement = new wxChoice(this, IDC_PLACEMENT, wxPoint(110, 392), wxSize(120, -1));
    label(1517, wxPoint(240, 398), 300);
    label(1518, wxPoint(20, 438), 200);
    label(1527, wxPoint(240, 438), 300);

    // IDs, places and the button texts in OnInitDialog share one index order, so a new button must
    // be added to all three.
    const int buttonIds[4] = {IDC_CHOOSE_BACKGROUND, IDC_CHOOSE_LOGO, IDC_OK, IDC_CANCEL};
    const wxPoint buttonPlaces[4] = {{430, 244}, {430, 357}, {180, 485}, {290, 485}};
    for (int i = 0; i < 4; ++i)
        m_buttons[i] = new CCxTextButton(this, buttonIds[i], wxString(), buttonPlaces[i]);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseBackground(); }, IDC_CHOOSE_BACKGROUND);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseLogo(); }, IDC_CHOOSE_LOGO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, IDC_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDCANCEL); }, IDC_CANCEL);
    // CallAfter lets the mouse handler return before the modal file dialog opens.
    m_new->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { CallAfter([this] { ChooseBackground(); }); });
}

CDlgLogoSetup::~CDlgLogoSetup()
{
    // The previews let go of their files before the private folder goes.
    m_new->LoadPicture(wxString());
    m_current->LoadPicture(wxString());
}

bool CDlgLogoSetup::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(LogoText(80009));
    // The box is filled only when the logo file is there; left empty, it makes Save take the
    // removal path, which then finds nothing to remove.
    const std::string userLogo = m_files->GetPaths().userLogo;
    if (LogoExists(userLogo))
        m_logoBox->ChangeValue(wxString::FromUTF8(userLogo));
    // The list index is the stored placement value, so the order of these two lines matters; a
    // stored value other than 1 selects 0.
    m_placement->Append(LogoText(80008));
    m_placement->Append(LogoText(80007));
    m_placement->SetSelection(CStaticObject<CConfigSystemName>::GetInstance()->GetLogoShowRect() == 1 ? 1 : 0);
    const int textIds[4] = {80002, 80002, 10001, 10003};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->SetImages();
        if (m_buttons[i]->GetSize().x < 4)
            m_buttons[i]->SetSize(kLogoButtonFallbackSize);
        m_buttons[i]->SetButtonText(LogoText(textIds[i]));
    }
    const std::pair<int, int> texts[] = {{1508, 80000}, {1037, 80001}, {1514, 80003}, {1511, 80004},
                                         {1512, 80005}, {1515, 80010}, {1518, 80010}, {1516, 80011},
                                         {1517, 80012}, {1527, 80016}};
    for (const auto& [id, textId] : texts) {
        if (wxWindow* control = FindWindow(id))
            control->SetLabel(LogoText(textId));
    }
    if (auto* hint = wxDynamicCast(FindWindow(1516), wxStaticText)) {
        // Wrap may change the control's size, so the fixed size is set again after it.
        hint->Wrap(kLogoHintWidth);
        hint->SetSize(wxSize(kLogoHintWidth, 40));
    }
    // The left preview shows a copy, so its control does not open the background file that Save
    // may replace.
    if (m_files->MakePreviewCopy())
        m_current->LoadPicture(wxString::FromUTF8(m_files->PreviewCopy()));
    return true;
}

wxString CDlgLogoSetup::Choose()
{
    if (m_chooser)
        return m_chooser(this);
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), "PNG (*.png)|*.png",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return RunModal(dialog) == IDOK ? dialog.GetPath() : wxString();
}

void CDlgLogoSetup::ShowText(int textId) { ShowMsgTipById(textId, std::wstring(), kMsgTipNotice); }

void CDlgLogoSetup::ChooseBackground()
{
    const wxString chosen = Choose();
    if (chosen.empty())
        return;
    const std::string path = chosen.utf8_string();
    // The size is compared with the preview copy: with a current picture of 800 x 600, one of 800
    // x 601 is refused. Nothing is stored until the check passes.
    const int refused = CheckChosenBackground(LogoLoadPicture(m_files->PreviewCopy()), LogoLoadPicture(path));
    if (refused != 0) {
        ShowText(refused);
        return;
    }
    // Save tests the box but copies from this path, so the two must change together.
    m_chosenBackground = path;
    m_backgroundBox->ChangeValue(chosen);
    m_new->LoadPicture(chosen);
}

void CDlgLogoSetup::ChooseLogo()
{
    const wxString chosen = Choose();
    if (chosen.empty())
        return;
    const std::string path = chosen.utf8_string();
    // Choosing the operator's logo itself stages nothing: saving then only
    // writes the placement.
    if (!IsSameFile(path, m_files->GetPaths().userLogo) && !m_files->StageLogo(path)) {
        ShowText(kTextUnreadable);
        return;
    }
    m_logoBox->ChangeValue(chosen);
}

void CDlgLogoSetup::Notify(uint32_t message)
{
    if (m_notify != wnd::kNoTarget)
        wnd::Send(m_notify, message);
}

void CDlgLogoSetup::OnOK() { Save(); }

void CDlgLogoSetup::Save()
{
    // The background goes first; if it fails, the logo and placement are not touched and the
    // window stays open for another try.
    if (!m_backgroundBox->GetValue().empty()) {
        const int failed = m_files->SaveBackground(m_chosenBackground);
        if (failed != 0) {
            ShowText(failed);
            return;
        }
    }
    const wxString logo = m_logoBox->GetValue();
    const std::string userLogo = m_files->GetPaths().userLogo;
    if (logo.empty()) {
        Notify(UM_LOGO_RELEASE);
        const int failed = m_files->RemoveUserLogo();
        if (failed != 0) {
            ShowText(failed);
            return;
        }
        Notify(UM_LOGO_RELOAD);
    } else {
        Notify(UM_LOGO_RELEASE);
        // A box still holding the operator's own logo path leaves the file as it is and writes
        // only the placement.
        if (logo.utf8_string() != userLogo) {
            const int failed = m_files->ReplaceUserLogo();
            if (failed != 0) {
                ShowText(failed);
                // The release has already been sent, so the notify window is told to load the logo
                // again before the early return.
                Notify(UM_LOGO_RELOAD);
                return;
            }
        }
        // No selection gives -1 and counts as 0. The value is handed to both the settings object
        // and the logo manager.
        const int placement = m_placement->GetSelection() == 1 ? 1 : 0;
        CStaticObject<CConfigSystemName>::GetInstance()->SetLogoShowRect(placement);
        CStaticObject<CMgrLogo>::GetInstance()->SetLogoShowRect(placement);
        Notify(UM_LOGO_RELOAD);
    }
    ShowText(kTextSaved);
    EndDialog(IDOK);
}
