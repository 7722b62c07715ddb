#pragma once
// The About box: title, version line, a second line, the theme's logo and
// OK. Opened modally; Enter and Esc close it.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/skin/img_base.h"

#include <memory>
#include <string>

class CCxTextButton;
class wxStaticText;

class CAboutDlg : public CDlgPopupBase {
public:
    enum { kTemplateId = 100, IDC_VERSION = 1077, IDC_SECOND_LINE = 1078, IDC_HIDDEN = 1079 };

    explicit CAboutDlg(wxWindow* parent);
    ~CAboutDlg() override;

    bool IsLogoLoaded() const { return m_logo && m_logo->IsLoaded(); }
    // The theme's image folder, ending in '/'; callers append a file name.
    static std::string GetSkinImageFolder();

protected:
    bool OnInitDialog() override;
    void DrawExtra(wxDC& dc) override;

private:
    CCxTextButton* m_ok = nullptr;
    std::unique_ptr<CImgBase> m_logo;
};

// Opens the About box modally, registered as a popup that takes Enter and Esc.
int ShowAboutBox(wxWindow* parent);
