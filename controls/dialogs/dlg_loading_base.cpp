#include "controls/dialogs/dlg_loading_base.h"

#include "controls/dialogs/loading_event.h"
#include "controls/dialogs/picture_ex.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"

#include <thread>

#include <wx/display.h>

CDlgLoadingBase::CDlgLoadingBase(wxWindow* parent, const wxSize& dialogUnits, wxWindowID id)
{
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFRAME_SHAPED);
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    SetSize(ConvertDialogToPixels(dialogUnits));
    SetBackgroundColour(*wxWHITE);

    Bind(wxEVT_INIT_DIALOG, &CDlgLoadingBase::OnInitDialogEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgLoadingBase::OnCloseEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgLoadingBase::OnCharHook, this);
    Bind(wxEVT_SHOW, &CDlgLoadingBase::OnShowEvent, this);
    OnMessage(WM_LOADING_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) { return OnLoadingClose(); });
}

CDlgLoadingBase::~CDlgLoadingBase()
{
    // Animation stopped and picture unloaded before the window goes.
    if (m_picture)
        m_picture->UnLoad();
}

void CDlgLoadingBase::SetWaitEvent(std::shared_ptr<CLoadingEvent> event, uint32_t ms)
{
    m_event = std::move(event);
    m_waitMs = ms;
}

bool CDlgLoadingBase::Show(bool show)
{
    m_wantShown = show;
    if (show)
        EnsureInit();
    return wxDialog::Show(show);
}

int CDlgLoadingBase::ShowModal()
{
    EnsureInit();
    return wxDialog::ShowModal();
}

void CDlgLoadingBase::EnsureInit()
{
    if (m_initDone)
        return;
    m_initDone = true;
    OnInitDialog();
}

void CDlgLoadingBase::OnInitDialogEvent(wxInitDialogEvent&)
{
    EnsureInit();
}

bool CDlgLoadingBase::OnInitDialog()
{
    TransferDataToWindow();
    m_picture = new CPictureEx(this, kPictureId, wxPoint(0, 0), GetClientSize());
    if (m_picture->Load(SkinImagePath("loading.gif"))) {
        m_picture->SetBkColor(*wxWHITE);
        const wxSize size = m_picture->GetPictureSize();
        if (size.x > 0 && size.y > 0) {
            SetSize(0, 0, size.x, size.y);
            m_picture->SetSize(0, 0, size.x, size.y);
        }
        // White is see-through: the window keeps the picture's other pixels.
        const wxRegion shape = m_picture->OpaqueNonWhiteRegion();
        if (!shape.IsEmpty())
            SetShape(shape);
    }
    CentreOnParent();
    m_picture->Draw();

    if (m_event) {
        SetTimer(kWatchTimer, kWatchPeriodMs);
        // The watcher keeps the event and the flag alive itself, so the
        // window may end (PostClose) before it does.
        std::thread([event = m_event, ms = m_waitMs, finished = m_finished] {
            event->Wait(ms);
            finished->store(true);
        }).detach();
    }
    return true;
}

void CDlgLoadingBase::ShowLoading(bool show, wxWindow* window)
{
    if (show)
        ShowCentered(window);
    else
        HideLoading();
}

void CDlgLoadingBase::ShowCentered(wxWindow* window)
{
    EnsureInit();
    if (m_picture && m_picture->IsLoaded() && !m_picture->IsPlaying())
        m_picture->Draw();
    const wxRect area = window ? window->GetScreenRect() : wxDisplay().GetClientArea();
    const wxSize size = GetSize();
    Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
    Show(true);
}

void CDlgLoadingBase::HideLoading()
{
    if (m_picture && m_picture->IsPlaying())
        m_picture->Stop();
    Hide();
}

void CDlgLoadingBase::PostClose()
{
    wnd::Post(GetTargetId(), WM_LOADING_CLOSE);
}

void CDlgLoadingBase::OnTimerTick(uint32_t id)
{
    if (id != kWatchTimer)
        return;
    if (m_finished->load()) {
        KillTimer(kWatchTimer);
        PostClose();
    }
}

LRESULT CDlgLoadingBase::OnLoadingClose()
{
    // The dialog's own OK, not the refused one: data, then IDOK.
    TransferDataFromWindow();
    if (IsModal()) {
        EndModal(IDOK);
    } else {
        SetReturnCode(IDOK);
        HideLoading();
        if (m_destroyOnClose)
            Destroy();
    }
    return 0;
}

void CDlgLoadingBase::OnCloseEvent(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        event.Veto();
        return;
    }
    Destroy();
}

// Shown and hidden before the display server reported the window mapped, as
// around a quick query: the toolkit takes the late report for a show and
// marks the hidden window shown, and the next Show would then do nothing.
void CDlgLoadingBase::OnShowEvent(wxShowEvent& event)
{
    if (event.IsShown() && !m_wantShown) {
        wxWindowBase::Show(false); // only the mark: the window is hidden
        return;
    }
    event.Skip();
}

void CDlgLoadingBase::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
        return;
    event.Skip();
}

