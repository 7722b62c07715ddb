// controls-gallery [--theme-dir <program folder>] [--screenshots <folder>]
//
// Shows the dialog bases and the controls with the theme pictures under <program folder>
// Theme/ (default: the folder of this program, where the build lays out
// Theme/Default). With --screenshots it saves one PNG per dialog and control into the
// folder and exits: 0 when every picture was written, 1 otherwise.
#include "controls/dialogs/dialog_gallery.h"
#include "controls/gallery/gallery_families.h"
#include "controls/skin/img_base.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/cmdline.h>

namespace {

class CGalleryApp : public wxApp {
public:
    bool OnInit() override
    {
        wxCmdLineParser parser(argc, argv);
        parser.AddOption("", "theme-dir", "program folder whose Theme/ holds the pictures");
        parser.AddOption("", "screenshots", "save a PNG of each dialog into this folder and exit");
        parser.AddSwitch("h", "help", "show this help", wxCMD_LINE_OPTION_HELP);
        if (parser.Parse() != 0)
            return false;

        wxString themeDir;
        if (parser.Found("theme-dir", &themeDir)) {
            std::string dir = themeDir.utf8_string();
            if (!dir.empty() && dir.back() != '/')
                dir += '/';
            SetActiveTheme(std::make_shared<CPathManager>(dir));
        }
        GdiplusStartupImages();

        wxString folder;
        if (parser.Found("screenshots", &folder)) {
            auto written = SaveGalleryScreenshots(folder.utf8_string());
            const bool dialogsOk = written.size() == 6;
            const bool controlsOk = SaveControlGalleryScreenshots(folder.utf8_string(), written);
            for (const auto& path : written)
                std::printf("%s\n", path.c_str());
            m_result = dialogsOk && controlsOk ? 0 : 1;
            return false; // done: no main loop
        }
        SetTopWindow(OpenGalleryFrame());
        return true;
    }

    int OnExit() override
    {
        SetActiveTheme(nullptr);
        return wxApp::OnExit();
    }

    int Result() const { return m_result; }

private:
    int m_result = 0;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CGalleryApp);

int main(int argc, char** argv)
{
    auto* app = new CGalleryApp;
    wxApp::SetInstance(app);
    const int status = wxEntry(argc, argv);
    // OnInit returning false after the screenshots is not a failure.
    return app->Result() != 0 ? app->Result() : (status == 0 || status == -1 ? 0 : status);
}
