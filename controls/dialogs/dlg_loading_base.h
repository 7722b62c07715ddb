#pragma once
// The small animated "loading" window: plays the theme's "loading.gif"
// with no frame, its white see-through. Shown and hidden around a pane
// (ShowLoading), or run until a wait event is signalled or its time-out
// passes: a watcher thread waits and sets a flag, and timer 1 (1000 ms)
// looks at the flag and closes the window. Enter, Esc and closing never
// close it; PostClose (message 0x2400) does.
#include "controls/dialogs/dialog_results.h"
#include "controls/window/message_window.h"

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/dialog.h>

class CLoadingEvent;
class CPictureEx;

class CDlgLoadingBase : public wnd::CMessageWindowT<wxDialog> {
public:
    enum : uint32_t { WM_LOADING_CLOSE = 0x2400 };
    enum { kPictureId = 1000, kWatchTimer = 1, kWatchPeriodMs = 1000 };

    // size: the window's size in dialog units before the picture sizes it.
    CDlgLoadingBase(wxWindow* parent, const wxSize& dialogUnits, wxWindowID id = wxID_ANY);
    ~CDlgLoadingBase() override;

    // Before the window is first shown: close when event is signalled, or
    // after ms milliseconds.
    void SetWaitEvent(std::shared_ptr<CLoadingEvent> event, uint32_t ms);

    void ShowLoading(bool show, wxWindow* window);
    // Starts the animation, centres over the window (the screen for null)
    // and shows.
    void ShowCentered(wxWindow* window);
    // Stops the animation and hides.
    void HideLoading();
    // Any thread: asks the window to end with IDOK.
    void PostClose();

    // A modeless window that ends (PostClose) destroys itself.
    void SetDestroyOnClose(bool destroy) { m_destroyOnClose = destroy; }

    bool Show(bool show = true) override;
    int ShowModal() override;

    CPictureEx* GetPicture() const { return m_picture; }
    bool IsFinished() const { return m_finished && m_finished->load(); }

protected:
    // Once, before the window is first shown.
    virtual bool OnInitDialog();
    void OnTimerTick(uint32_t id) override;

private:
    void EnsureInit();
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void OnCloseEvent(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnShowEvent(wxShowEvent& event);
    LRESULT OnLoadingClose();

    CPictureEx* m_picture = nullptr; // child window
    std::shared_ptr<CLoadingEvent> m_event;
    uint32_t m_waitMs = 0;
    // Written by the watcher thread, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> m_finished = std::make_shared<std::atomic<bool>>(false);
    bool m_initDone = false;
    bool m_destroyOnClose = false;
    bool m_wantShown = false; // what the last Show asked for
};
