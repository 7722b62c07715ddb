#include "controls/gallery/gallery_shots.h"

#include "controls/dialogs/window_capture.h"

#include <algorithm>
#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next toolkit event (input, a timer, a repaint) for at most
// ms. Waiting, not yielding on a short beat: each yield sends an idle event
// to every window, and the main window has hundreds.
void WaitForEvent(long long ms)
{
    if (ms <= 0)
        return;
    wxEventLoopBase* const active = wxEventLoopBase::GetActive();
    wxGUIEventLoop own;
    wxEventLoopBase* const loop = active ? active : &own;
    loop->DispatchTimeout(static_cast<unsigned long>(ms));
}

// Counts the paints of a window and its children (also those made later)
// while it lives.
class PaintCounter : public wxEventFilter {
public:
    explicit PaintCounter(wxWindow* window) : m_window(window) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT) {
            for (auto* w = wxDynamicCast(event.GetEventObject(), wxWindow); w; w = w->GetParent()) {
                if (w == m_window) {
                    ++m_paints;
                    break;
                }
            }
        }
        return Event_Skip;
    }

    int Paints() const { return m_paints; }

private:
    wxWindow* m_window;
    int m_paints = 0;
};

// The window has painted and then not again for a while: what follows a
// show (layout on idle, a deferred refresh) has landed on the screen.
constexpr auto kQuietAfterPaint = std::chrono::milliseconds(150);
constexpr auto kPaintLimit = std::chrono::seconds(10);
// A window that never stops repainting is taken after this.
constexpr auto kSettleLimit = std::chrono::milliseconds(400);

void SettleAfterPaint(const PaintCounter& counter)
{
    const auto start = Clock::now();
    auto end = start + kPaintLimit;
    bool painted = false;
    int seen = -1;
    auto lastPaint = start;
    while (true) {
        const auto now = Clock::now();
        if (counter.Paints() != seen) {
            seen = counter.Paints();
            lastPaint = now;
            if (!painted && seen > 0) {
                painted = true;
                end = now + kSettleLimit;
            }
            // One idle pass per change: idle handlers may still lay out
            // or refresh what was just painted.
            if (wxTheApp)
                wxTheApp->ProcessPendingEvents();
            wxYield();
            continue;
        }
        if (now >= end || (painted && now - lastPaint >= kQuietAfterPaint))
            return;
        if (wxTheApp && wxTheApp->HasPendingEvents())
            wxTheApp->ProcessPendingEvents();
        const auto until = painted ? std::min(end, lastPaint + kQuietAfterPaint) : end;
        WaitForEvent(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1);
    }
}

// libpng's "no filter" flag (PNG_FILTER_NONE).
constexpr int kPngNoFilter = 0x08;

// Writes the picture as a PNG quickly: unfiltered rows at one of zlib's fast
// levels come out about as small as the default (which tries every filter
// on every row, at level 6) for window pictures, with a fraction of the CPU.
bool SaveShotPng(wxImage image, const std::string& path)
{
    if (!image.IsOk())
        return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 3);
    image.SetOption(wxIMAGE_OPTION_PNG_FILTER, kPngNoFilter);
    return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

} // namespace

void GallerySettle(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxYield();
        WaitForEvent(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
    }
}

bool CaptureWindowPng(wxWindow* window, const std::string& path)
{
    if (!window)
        return false;
    // Shot only once the window has painted: on a busy machine the screen
    // under it still shows what was there before, often the previous
    // window at the same place.
    const PaintCounter counter(window);
    window->Show();
    window->Raise();
    window->Refresh();
    window->Update();
    SettleAfterPaint(counter);
    window->Update();
    return SaveShotPng(CaptureWindowImage(window), path);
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
