#pragma once
// The start-up picture: "start.jpg" of the theme shown for a set number of
// seconds, then faded out in ten steps of 100 ms and closed. Modeless (the
// main window after login) or modal (the customisation tool's preview).
#include "controls/window/message_window.h"

#include <wx/dialog.h>

#include <memory>

class CImgBase;

class CDlgStartPicture : public wnd::CMessageWindowT<wxDialog> {
public:
    enum { kTemplateId = 476, kTimerShow = 1, kTimerFade = 2, kFadeMs = 100 };

    explicit CDlgStartPicture(wxWindow* parent);
    ~CDlgStartPicture() override;

    // Before Create/ShowModal: seconds fully visible (setting 150); 0 or
    // less: the window closes at once.
    void SetShowTime(int seconds) { m_showTime = seconds; }
    int GetShowTime() const { return m_showTime; }
    int GetFadeStep() const { return m_fadeStep; }
    // The alpha last set (255 while fully visible).
    int GetAlpha() const { return m_alpha; }
    bool HasPicture() const { return m_picture != nullptr; }

    // Loads the picture and starts the timers; false when nothing is shown
    // (the window then closes itself).
    bool Start();
    int ShowModal() override;

protected:
    void OnTimerTick(uint32_t id) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);
    void Finish();

    std::unique_ptr<CImgBase> m_picture;
    int m_fadeStep = 0;
    int m_showTime = 0;
    int m_alpha = 255;
    bool m_modal = false;
};
