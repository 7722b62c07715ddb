#pragma once
// A render target that draws a player's pictures into one wx window.
#include "components/libplaycore/playcore.h"
#include "components/libvideodraw/videodraw.h"

#include <memory>

class wxWindow;

// Present scales the picture into a back buffer on the player's thread (with
// mirror, rotation, stretch, zoom and pan) and the display callback draws its
// overlay on that buffer through DrawContext; the window paints the newest
// finished buffer on the main thread, with at most one repaint pending.
// The target paints the window while it shows a picture; without one it
// lets the window's own paint handler run (Skip).
// Create and destroy it on the main thread; destroy it only after the player
// let go of it (SetPlayWnd with null, or the player closed).
class __attribute__((visibility("default"))) CVideoDrawTarget : public PLAYCORE_RenderTarget {
public:
    explicit CVideoDrawTarget(wxWindow* window);
    ~CVideoDrawTarget() override;
    CVideoDrawTarget(const CVideoDrawTarget&) = delete;
    CVideoDrawTarget& operator=(const CVideoDrawTarget&) = delete;

    void Present(const PLAYCORE_PICTURE& picture) override;
    void Refresh() override;
    // A VIDEODRAW_CANVAS* of the picture just presented.
    void* DrawContext() override;
    // Publishes the picture with its overlay and asks the window to repaint
    // (one repaint pending at a time).
    void Presented() override;

    // Main thread: forget the shown picture; the window paints its background.
    void Clear();
    // Whether a picture is shown.
    bool HasPicture() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
