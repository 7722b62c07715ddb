// The wx render target: pictures drawn into back buffers on the player's
// thread, the newest finished one painted on the main thread.
#include "components/libvideodraw/video_draw_target.h"

#include "components/libvideodraw/back_buffer.h"
#include "components/libvideodraw/canvas.h"
#include "components/libvideodraw/picture_draw.h"
#include "components/libvideodraw/picture_scaler.h"
#include "platform/code_page.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/window.h>

namespace {

uint64_t PackSize(int width, int height)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) | static_cast<uint32_t>(height);
}

uint32_t ColourOf(const wxColour& colour)
{
    return colour.IsOk() ? static_cast<uint32_t>(colour.GetRGB()) : 0;
}

} // namespace

// What the player's thread, the main thread and the queued repaints share.
// A repaint queued to the window holds it weakly and finds no window once
// the target or the window is gone.
struct VideoDrawShared {
    std::mutex lock;
    wxWindow* window = nullptr;                     // guarded by lock
    std::unique_ptr<videodraw::BackBuffer> ready;   // newest finished buffer, guarded by lock
    bool readyIsNew = false;                        // guarded by lock
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> hasPicture{false};
    std::atomic<uint64_t> windowSize{0};
    std::atomic<uint32_t> background{0};

    // Any thread: one repaint at a time is queued to the window.
    void RequestRepaint(const std::shared_ptr<VideoDrawShared>& self)
    {
        if (repaintPending.exchange(true))
            return;
        std::lock_guard guard(lock);
        if (!window) {
            repaintPending = false;
            return;
        }
        // Queuing an event is the one toolkit call safe off the main thread.
        window->CallAfter([weak = std::weak_ptr<VideoDrawShared>(self)] {
            const std::shared_ptr<VideoDrawShared> shared = weak.lock();
            if (!shared)
                return;
            shared->repaintPending = false;
            wxWindow* target = nullptr;
            {
                std::lock_guard guard(shared->lock);
                target = shared->window;
            }
            if (target)
                target->Refresh(false);
        });
    }
};

struct CVideoDrawTarget::State {
    std::shared_ptr<VideoDrawShared> shared = std::make_shared<VideoDrawShared>();
    wxWindow* window = nullptr; // main thread; null once the window is gone

    // The player's thread.
    std::unique_ptr<videodraw::BackBuffer> back = std::make_unique<videodraw::BackBuffer>();
    videodraw::PictureScaler scaler;
    std::vector<uint8_t> scratch;
    VIDEODRAW_CANVAS canvas;
    bool drawn = false;

    // The main thread.
    std::unique_ptr<videodraw::BackBuffer> front;
    wxBitmap bitmap;
    bool bitmapStale = true;

    void StoreWindowState()
    {
        const wxSize size = window->GetClientSize();
        shared->windowSize = PackSize(size.x, size.y);
        shared->background = ColourOf(window->GetBackgroundColour());
    }

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void Unbind();
};

void CVideoDrawTarget::State::OnPaint(wxPaintEvent& event)
{
    {
        std::lock_guard guard(shared->lock);
        if (shared->readyIsNew) {
            std::swap(front, shared->ready);
            shared->readyIsNew = false;
            bitmapStale = true;
        }
    }
    if (!shared->hasPicture || !front || front->Empty()) {
        // No picture: the window paints itself.
        event.Skip();
        return;
    }
    wxPaintDC dc(window);
    if (bitmapStale || !bitmap.IsOk()) {
        const wxImage image(front->Width(), front->Height(), front->Data(), true);
        bitmap = wxBitmap(image);
        bitmapStale = false;
    }
    dc.DrawBitmap(bitmap, 0, 0, false);
    // Grown since the buffer was drawn: the rest is background until the
    // next picture.
    const wxSize size = window->GetClientSize();
    if (size.x > front->Width() || size.y > front->Height()) {
        const wxColour background = window->GetBackgroundColour();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(background));
        dc.DrawRectangle(front->Width(), 0, size.x - front->Width(), size.y);
        dc.DrawRectangle(0, front->Height(), front->Width(), size.y - front->Height());
    }
}

void CVideoDrawTarget::State::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (window)
        StoreWindowState();
}

void CVideoDrawTarget::State::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != window)
        return;
    std::lock_guard guard(shared->lock);
    shared->window = nullptr;
    window = nullptr;
}

void CVideoDrawTarget::State::Unbind()
{
    if (!window)
        return;
    window->Unbind(wxEVT_PAINT, &State::OnPaint, this);
    window->Unbind(wxEVT_SIZE, &State::OnSize, this);
    window->Unbind(wxEVT_DESTROY, &State::OnDestroy, this);
    std::lock_guard guard(shared->lock);
    shared->window = nullptr;
    window = nullptr;
}

CVideoDrawTarget::CVideoDrawTarget(wxWindow* window) : m_state(std::make_unique<State>())
{
    m_state->window = window;
    if (!window)
        return;
    m_state->shared->window = window;
    m_state->StoreWindowState();
    window->Bind(wxEVT_PAINT, &State::OnPaint, m_state.get());
    window->Bind(wxEVT_SIZE, &State::OnSize, m_state.get());
    window->Bind(wxEVT_DESTROY, &State::OnDestroy, m_state.get());
}

CVideoDrawTarget::~CVideoDrawTarget()
{
    m_state->Unbind();
}

void CVideoDrawTarget::Present(const PLAYCORE_PICTURE& picture)
{
    State& state = *m_state;
    state.drawn = false;
    state.canvas.buffer = nullptr;
    const uint64_t size = state.shared->windowSize;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xFFFFFFFFu);
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return;
    const videodraw::PictureView view{picture.width, picture.height, picture.mirror, picture.zoomX,
                                      picture.zoomY,  picture.zoomPercent, picture.panX, picture.panY};
    state.canvas.placement = videodraw::PlacePicture(view, width, height);
    state.back->Resize(width, height);
    state.back->Fill(state.shared->background);
    videodraw::PicturePlanes planes;
    for (int i = 0; i < 3; ++i) {
        planes.planes[i] = picture.planes[i];
        planes.strides[i] = picture.strides[i];
    }
    planes.width = picture.width;
    planes.height = picture.height;
    const videodraw::ColourAdjust colour{picture.brightness, picture.contrast, picture.saturation};
    if (!videodraw::DrawPicture(planes, state.canvas.placement, colour, state.scaler, state.scratch, *state.back))
        return;
    state.canvas.buffer = state.back.get();
    state.drawn = true;
    // The on-screen text lines, in the legacy code page.
    for (int i = 0; i < picture.osdCount && picture.osd; ++i) {
        const PLAYCORE_OSD_LINE& line = picture.osd[i];
        if (line.text && *line.text)
            videodraw::DrawCanvasText(state.canvas, line.x, line.y, platform::AnsiToUtf8(line.text), line.colour);
    }
}

void* CVideoDrawTarget::DrawContext()
{
    return &m_state->canvas;
}

void CVideoDrawTarget::Presented()
{
    State& state = *m_state;
    if (!state.drawn)
        return;
    state.drawn = false;
    state.canvas.buffer = nullptr;
    {
        std::lock_guard guard(state.shared->lock);
        std::swap(state.back, state.shared->ready);
        if (!state.back)
            state.back = std::make_unique<videodraw::BackBuffer>();
        state.shared->readyIsNew = true;
    }
    state.shared->hasPicture = true;
    state.shared->RequestRepaint(state.shared);
}

void CVideoDrawTarget::Refresh()
{
    m_state->shared->RequestRepaint(m_state->shared);
}

void CVideoDrawTarget::Clear()
{
    State& state = *m_state;
    state.shared->hasPicture = false;
    {
        std::lock_guard guard(state.shared->lock);
        state.shared->ready.reset();
        state.shared->readyIsNew = false;
    }
    state.front.reset();
    state.bitmap = wxBitmap();
    if (state.window)
        state.window->Refresh();
}

bool CVideoDrawTarget::HasPicture() const
{
    return m_state->shared->hasPicture;
}
