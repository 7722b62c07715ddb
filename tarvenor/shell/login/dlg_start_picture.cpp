// The start-up picture and its fade-out.
#include "tarvenor/shell/login/dlg_start_picture.h"

#include "controls/skin/img_gdiplus.h"
#include "controls/skin/theme_source.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>

namespace {
// Shows the theme's start picture for the set time, then makes the window more transparent step by
// step and closes it. Start loads the picture and sets the show timer, OnTimerTick replaces that
// with the fade timer, and the last step leads through Finish to OnClose. ShowModal sets m_modal
// before Start, because Start closes the window itself on failure only when it is modeless.
constexpr int kStartFadeSteps = 10;
constexpr int kStartAlphaStep = 25;
} // namespace

CDlgStartPicture::CDlgStartPicture(wxWindow* parent)
    : wnd::CMessageWindowT<wxDialog>(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1),
                                     wxBORDER_NONE | wxFRAME_NO_TASKBAR)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style, which also stops the background from
    // being erased separately and flickering.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgStartPicture::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgStartPicture::OnClose, this);
}

CDlgStartPicture::~CDlgStartPicture() = default;

bool CDlgStartPicture::Start()
{
    if (m_showTime > 0) {
        // Loaded into a local first, so a non-null m_picture always has a real size.
        auto picture = std::make_unique<CImgGdiPlus>();
        picture->LoadFromFile(SkinImagePath("start.jpg"));
        if (picture->IsLoaded() && picture->GetWidth() > 0 && picture->GetHeight() > 0)
            m_picture = std::move(picture);
    }
    if (!m_picture) {
        m_showTime = 0;
        // In the modal case no loop is running yet and ShowModal simply returns wxID_CANCEL. A
        // close here would reach Destroy in OnClose while the caller still holds the dialog.
        if (!m_modal)
            Finish();
        return false;
    }
    SetClientSize(m_picture->GetWidth(), m_picture->GetHeight());
    CentreOnScreen();
    m_alpha = 255;
    SetTransparent(static_cast<wxByte>(m_alpha));
    SetTimer(kTimerShow, static_cast<uint32_t>(m_showTime) * 1000u);
    return true;
}

int CDlgStartPicture::ShowModal()
{
    m_modal = true;
    if (!Start())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

void CDlgStartPicture::OnTimerTick(uint32_t id)
{
    if (id == kTimerShow) {
        KillTimer(kTimerShow);
        SetTimer(kTimerFade, kFadeMs);
        return;
    }
    if (id != kTimerFade)
        return;
    // The first tick still gives 255 and the tenth gives 255 - 25 * 9 = 30, so the window closes
    // while faintly visible.
    m_alpha = 255 - kStartAlphaStep * m_fadeStep;
    SetTransparent(static_cast<wxByte>(m_alpha));
    ++m_fadeStep;
    if (m_fadeStep >= kStartFadeSteps) {
        KillTimer(kTimerFade);
        m_picture.reset();
        Finish();
    }
}

void CDlgStartPicture::Finish()
{
    // Closed from its own event loop turn, as a posted close would.
    CallAfter([this] { Close(); });
}

void CDlgStartPicture::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_picture)
        m_picture->DrawToRect(dc, wxRect(GetClientSize()));
}

void CDlgStartPicture::OnClose(wxCloseEvent&)
{
    KillTimer(kTimerShow);
    KillTimer(kTimerFade);
    m_picture.reset();
    // A modal dialog stays with its caller, whereas a modeless one deletes itself through Destroy
    // and so must be created with new.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}
