// The About box.
#include "tarvenor/shell/dialogs/about_dlg.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/dialogs/about_dlg_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>

namespace {

// 235 x 96 dialog units of the template in pixels, with the title bar.
const wxSize kAboutAboutSize(360, 190);
// Both text lines start at this x. The logo is placed from the second line's rectangle, so moving
// that line moves the logo with it.
constexpr int kAboutTextX = 90;
constexpr int kAboutVersionY = 50;
constexpr int kAboutSecondLineY = 80;
constexpr int kAboutTextWidth = 250;
constexpr int kAboutTextHeight = 20;
const wxSize kAboutOkFallbackSize(80, 26);
// Stays on the version line when VersionText finds neither a setting nor a file version.
constexpr const char* kAboutDefaultVersionText = "tarvenor";

wxString AboutText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

// Only makes the controls, with default or empty texts; OnInitDialog fills in the texts and images
// and places the button.
CAboutDlg::CAboutDlg(wxWindow* parent) : m_logo(CreateImage(1))
{
    Create(parent, kAboutAboutSize, kTemplateId);
    new wxStaticText(this, IDC_VERSION, kAboutDefaultVersionText, wxPoint(kAboutTextX, kAboutVersionY), wxSize(kAboutTextWidth, kAboutTextHeight));
    new wxStaticText(this, IDC_SECOND_LINE, wxString(), wxPoint(kAboutTextX, kAboutSecondLineY), wxSize(kAboutTextWidth, kAboutTextHeight));
    auto* hidden = new wxStaticText(this, IDC_HIDDEN, wxString(), wxPoint(kAboutTextX, kAboutSecondLineY + kAboutTextHeight));
    hidden->Hide();
    m_ok = new CCxTextButton(this, IDOK);
}

CAboutDlg::~CAboutDlg() = default;

// The leading :: picks the free function; without it the method would call itself without end.
std::string CAboutDlg::GetSkinImageFolder() { return ::GetSkinImageFolder(); }

bool CAboutDlg::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_ok->SetImages();
    // A button still narrower than 4 pixels after SetImages gets the fallback size. This has to
    // come before the Move below, which centres the button by its size.
    if (m_ok->GetSize().x < 4)
        m_ok->SetSize(kAboutOkFallbackSize);
    if (m_logo)
        m_logo->LoadFromFile(wxString::FromUTF8(GetSkinImageFolder() + "about_logo.png"));
    SetTitleText(AboutText(39681));
    const std::wstring setting = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_VER_ORVEX);
    if (const auto version = about_rules::VersionText(setting, about_rules::ProgramFileVersion()))
        FindWindow(IDC_VERSION)->SetLabel(wxString(*version));
    FindWindow(IDC_SECOND_LINE)->SetLabel(AboutText(39683));
    m_ok->SetButtonText(AboutText(10001));
    const wxSize client = GetClientSize();
    // Centred, 12 pixels above the bottom edge: an 80 wide button in a client area 360 wide goes
    // to x = (360 - 80) / 2 = 140.
    m_ok->Move((client.x - m_ok->GetSize().x) / 2, client.y - m_ok->GetSize().y - 12);
    return true;
}

void CAboutDlg::DrawExtra(wxDC& dc)
{
    // Without a loaded logo the box simply shows its texts. The test also covers a null m_logo, so
    // the pointer can be used below.
    if (!IsLogoLoaded())
        return;
    const wxWindow* line = FindWindow(IDC_SECOND_LINE);
    if (!line)
        return;
    m_logo->DrawToRect(dc, about_rules::LogoRect(line->GetRect()));
}

int ShowAboutBox(wxWindow* parent)
{
    CAboutDlg dialog(parent);
    CAppUiContext::GetInstance()->BeginModalPopup(&dialog, true, true);
    const int result = RunModal(dialog).Code();
    // The dialog lives on this stack frame, so its registration has to end before the function
    // returns and destroys it.
    CAppUiContext::GetInstance()->EndModalPopup(&dialog);
    return result;
}
