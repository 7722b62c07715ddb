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

// Hands pictures from the player's thread to the main thread through up to three buffers, so
// neither waits while the other draws. Present fills the back buffer, the display callback adds to
// it through DrawContext, and Presented swaps it into the ready slot under the lock and queues a
// repaint. OnPaint swaps the ready picture to the front and shows it. The window's size and
// background travel the other way as atomics, stored on the main thread and read by Present. The
// buffers circulate through the swaps, so their memory can be used again.
uint64_t PackSize(int width, int height)
{
    // Both numbers share one word so that a reader never pairs the width of one size with the
    // height of another. The inner casts keep a negative height from spreading its sign bits into
    // the width.
    return (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) | static_cast<uint32_t>(height);
}

uint32_t ColourOf(const wxColour& colour)
{
    return colour.IsOk() ? static_cast<uint32_t>(colour.GetRGB()) : 0;
}

} // namespace

// One drawn picture: the window's pixels and where the picture lies in them.
struct DrawnPicture {
    videodraw::BackBuffer pixels;
    // Kept with the pixels so that OnPaint can place the picture anew after a resize, without the
    // player.
    videodraw::PictureView view;
    videodraw::Rect box;
};

// What the player's thread, the main thread and the queued repaints share.
// A repaint queued to the window holds it weakly and finds no window once
// the target or the window is gone.
struct VideoDrawShared {
    std::mutex lock;
    wxWindow* window = nullptr;                     // guarded by lock
    std::unique_ptr<DrawnPicture> ready;            // newest finished picture, guarded by lock
    bool readyIsNew = false;                        // guarded by lock
    std::atomic<bool> repaintPending{false};
    std::atomic<bool> hasPicture{false};
    std::atomic<uint64_t> windowSize{0};
    std::atomic<uint32_t> background{0};

    // Any thread: one repaint at a time is queued to the window.
    void RequestRepaint(const std::shared_ptr<VideoDrawShared>& self)
    {
        // A request made while one is queued can be dropped: the queued repaint will show whatever
        // is newest when it runs.
        if (repaintPending.exchange(true))
            return;
        // Held until the event is queued, so the main thread cannot detach the window between the
        // check and CallAfter.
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
            // Cleared before Refresh, so a picture finished from here on queues a repaint of its
            // own.
            shared->repaintPending = false;
            wxWindow* target = nullptr;
            {
                std::lock_guard guard(shared->lock);
                target = shared->window;
            }
            // The lock is already released, but the pointer stays good: this runs on the main
            // thread, where the window is also detached.
            if (target)
                target->Refresh(false);
        });
    }
};

struct CVideoDrawTarget::State {
    std::shared_ptr<VideoDrawShared> shared = std::make_shared<VideoDrawShared>();
    wxWindow* window = nullptr; // main thread; null once the window is gone

    // The player's thread.
    std::unique_ptr<DrawnPicture> back = std::make_unique<DrawnPicture>();
    videodraw::PictureScaler scaler;
    std::vector<uint8_t> scratch;
    // Its buffer is set from a successful Present until Presented, and null otherwise.
    VIDEODRAW_CANVAS canvas;
    // Tells Presented that Present really finished a picture.
    bool drawn = false;

    // The main thread.
    std::unique_ptr<DrawnPicture> front;
    wxBitmap bitmap;
    // True while bitmap does not yet hold the pixels of front.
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
            // The old front goes back into the ready slot, where the next Presented picks it up as
            // its back buffer.
            std::swap(front, shared->ready);
            shared->readyIsNew = false;
            bitmapStale = true;
        }
    }
    if (!shared->hasPicture || !front || front->pixels.Empty()) {
        // No picture: the window paints itself.
        event.Skip();
        return;
    }
    wxPaintDC dc(window);
    const videodraw::BackBuffer& pixels = front->pixels;
    const wxSize size = window->GetClientSize();
    if (size.x == pixels.Width() && size.y == pixels.Height()) {
        if (bitmapStale || !bitmap.IsOk()) {
            // The last argument makes the image borrow the pixels instead of freeing them. The
            // conversion is done once per picture, so a repaint after the window was covered
            // reuses the bitmap.
            const wxImage image(pixels.Width(), pixels.Height(), const_cast<uint8_t*>(pixels.Data()), true);
            bitmap = wxBitmap(image);
            bitmapStale = false;
        }
        dc.DrawBitmap(bitmap, 0, 0, false);
        return;
    }
    // Resized since the picture was drawn: until the next one comes, the
    // last picture boxed anew for the window's size.
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    // A 320 x 240 picture drawn for 480 x 180 has its old box at x = 120, 240 x 180. In a window
    // of 180 x 480 the new box is 180 x 135 from y = 172, and the old box's pixels are scaled into
    // it.
    const videodraw::Rect box = videodraw::PlacePicture(front->view, size.x, size.y).box;
    const videodraw::Rect& old = front->box;
    if (box.Empty() || old.Empty())
        return;
    const wxImage whole(pixels.Width(), pixels.Height(), const_cast<uint8_t*>(pixels.Data()), true);
    const wxImage part = whole.GetSubImage(wxRect(old.x, old.y, old.width, old.height))
                             .Scale(box.width, box.height, wxIMAGE_QUALITY_BILINEAR);
    dc.DrawBitmap(wxBitmap(part), box.x, box.y, false);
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
    // Destroy events of child windows travel up to their parent, so one that is not about this
    // window must not detach it.
    if (event.GetEventObject() != window)
        return;
    std::lock_guard guard(shared->lock);
    shared->window = nullptr;
    window = nullptr;
}

// Does nothing once OnDestroy has run, which lets the window go before the target.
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
    // No lock is needed yet: no other thread knows this object.
    m_state->shared->window = window;
    m_state->StoreWindowState();
    window->Bind(wxEVT_PAINT, &State::OnPaint, m_state.get());
    window->Bind(wxEVT_SIZE, &State::OnSize, m_state.get());
    window->Bind(wxEVT_DESTROY, &State::OnDestroy, m_state.get());
}

CVideoDrawTarget::~CVideoDrawTarget()
{
    // The handlers hold a plain pointer to the state, so they must come off the window before the
    // state is freed.
    m_state->Unbind();
}

void CVideoDrawTarget::Present(const PLAYCORE_PICTURE& picture)
{
    State& state = *m_state;
    // Drops what an earlier Present left if Presented never followed. An early return below then
    // leaves nothing to publish, and the window keeps its last picture.
    state.drawn = false;
    state.canvas.buffer = nullptr;
    const uint64_t size = state.shared->windowSize;
    const int width = static_cast<int>(size >> 32);
    const int height = static_cast<int>(size & 0xFFFFFFFFu);
    // Without a window the stored size stays 0, so such a target draws nothing.
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return;
    const videodraw::PictureView view{picture.width, picture.height, picture.mirror, picture.zoomX,
                                      picture.zoomY,  picture.zoomPercent, picture.panX, picture.panY};
    state.canvas.placement = videodraw::PlacePicture(view, width, height);
    state.back->view = view;
    state.back->box = state.canvas.placement.box;
    videodraw::BackBuffer& pixels = state.back->pixels;
    pixels.Resize(width, height);
    // Fills the whole buffer first, which colours the bars round the picture and covers what the
    // reused buffer held.
    pixels.Fill(state.shared->background);
    videodraw::PicturePlanes planes;
    for (int i = 0; i < 3; ++i) {
        planes.planes[i] = picture.planes[i];
        planes.strides[i] = picture.strides[i];
    }
    planes.width = picture.width;
    planes.height = picture.height;
    const videodraw::ColourAdjust colour{picture.brightness, picture.contrast, picture.saturation, picture.hue};
    if (!videodraw::DrawPicture(planes, state.canvas.placement, colour, state.scaler, state.scratch, pixels))
        return;
    // The canvas gets its buffer after the picture is drawn, so the text lines below and then the
    // callback's overlay land on top.
    state.canvas.buffer = &pixels;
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
    // The canvas points into the back buffer, which is about to change hands; it must let go
    // before the main thread can take that buffer.
    state.canvas.buffer = nullptr;
    {
        std::lock_guard guard(state.shared->lock);
        // If the main thread has not taken the previous picture yet, it comes back here and is
        // overwritten by the next Present: a slow window skips pictures rather than holding up the
        // player.
        std::swap(state.back, state.shared->ready);
        // The slot is empty at first and after Clear, so a new buffer is made for the next
        // Present.
        if (!state.back)
            state.back = std::make_unique<DrawnPicture>();
        state.shared->readyIsNew = true;
    }
    // Set after the picture is in place. It can be true shortly before the picture is on the
    // screen.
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
    // The front picture and the bitmap belong to the main thread, so they go without the lock.
    state.front.reset();
    state.bitmap = wxBitmap();
    // With hasPicture false, OnPaint skips the event and the window's own painting covers the old
    // picture.
    if (state.window)
        state.window->Refresh();
}

bool CVideoDrawTarget::HasPicture() const
{
    return m_state->shared->hasPicture;
}
