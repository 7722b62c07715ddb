// The wx render target (drawing still to come: it keeps no picture yet).
#include "components/libvideodraw/video_draw_target.h"

struct CVideoDrawTarget::State {
    wxWindow* window = nullptr;
};

CVideoDrawTarget::CVideoDrawTarget(wxWindow* window) : m_state(std::make_unique<State>())
{
    m_state->window = window;
}

CVideoDrawTarget::~CVideoDrawTarget() = default;

void CVideoDrawTarget::Present(const PLAYCORE_PICTURE&) {}

void CVideoDrawTarget::Refresh() {}

void* CVideoDrawTarget::DrawContext()
{
    return nullptr;
}

void CVideoDrawTarget::Clear() {}

bool CVideoDrawTarget::HasPicture() const
{
    return false;
}
