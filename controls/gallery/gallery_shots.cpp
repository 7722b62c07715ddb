#include "controls/gallery/gallery_shots.h"

#include "controls/dialogs/window_capture.h"

#include <chrono>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

void GallerySettle(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

// Counts the paints of a window and all its children from now on.
void CountPaints(wxWindow* window, const std::shared_ptr<int>& paints)
{
    window->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
        ++*paints;
        event.Skip();
    });
    for (wxWindow* child : window->GetChildren())
        CountPaints(child, paints);
}

} // namespace

bool CaptureWindowPng(wxWindow* window, const std::string& path)
{
    if (!window)
        return false;
    // Shot only once the window has painted: on a busy machine the screen
    // under it still shows what was there before, often the previous
    // window at the same place.
    const auto paints = std::make_shared<int>(0);
    CountPaints(window, paints);
    window->Show();
    window->Raise();
    window->Refresh();
    window->Update();
    const auto paintedBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (*paints == 0 && std::chrono::steady_clock::now() < paintedBy)
        GallerySettle(20);
    GallerySettle(400);
    window->Update();
    const wxImage image = CaptureWindowImage(window);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.IsOk() && image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

CGalleryShots::CGalleryShots(const std::string& folder, std::vector<std::string>& written)
    : m_dir(folder.empty() || folder.back() == '/' ? folder : folder + '/'), m_written(written)
{
    m_folderReady = wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

bool CGalleryShots::Shoot(wxWindow* window, const char* name)
{
    const std::string path = m_dir + name;
    if (!CaptureWindowPng(window, path)) {
        m_ok = false;
        return false;
    }
    m_written.push_back(path);
    return true;
}

bool CGalleryShots::ShootAndHide(wxWindow* window, const char* name)
{
    const bool shot = Shoot(window, name);
    if (window) {
        window->Hide();
        GallerySettle(100);
    }
    return shot;
}

bool CGalleryShots::ShootAndDestroy(wxWindow* window, const char* name)
{
    const bool shot = Shoot(window, name);
    if (window) {
        window->Destroy();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    return shot;
}
