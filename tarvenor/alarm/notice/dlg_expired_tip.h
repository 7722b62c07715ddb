#pragma once
// The count-down notice: the login is about to end (server log-out, kind 3;
// idle log-out, kind 4; their previews -3 and -4) or a device asks for a
// talk-back (kind 2). It counts down on window timers and acts by itself.
#include "controls/dialogs/dlg_popup_base.h"

#include <wx/weakref.h>
#include <functional>
#include <string>

class CCxTextButton;
class wxCheckBox;
class wxStaticText;

class CDlgExpiredTip : public CDlgPopupBase {
public:
    enum { kTemplateId = 160 };
    enum { kIdMessage = 1076, kIdCountDown = 1077, kIdOpenVideo = 1845 };
    enum : uint32_t { kTimerSecond = 4095, kTimerTimeout = 255 };
    enum { kCountDownSeconds = 10, kNoCountDownSeconds = 30000001 };

    explicit CDlgExpiredTip(wxWindow* parent = nullptr);
    ~CDlgExpiredTip() override;

    // The setters only store; the notice applies them when it initialises.
    void SetMode(int mode);
    void SetReasonCode(int code) { m_reasonCode = code; }
    void SetDeviceId(int deviceId) { m_deviceId = deviceId; }
    void SetTitleText(const std::wstring& text) { m_titleText = text; }
    void SetBodyText(const std::wstring& text) { m_bodyText = text; }
    // The names the application shell uses for the same values.
    void SetItems(int value) { SetReasonCode(value); }
    void SetNotifyWindow(long owner) { SetDeviceId(static_cast<int>(owner)); }

    int GetMode() const { return m_mode; }
    int GetReasonCode() const { return m_reasonCode; }
    int GetDeviceId() const { return m_deviceId; }
    int GetCountDown() const { return m_countDown; }

    // The message of control 1076 for a kind and reason code, language text id
    // (0: none, the body text is shown).
    static int MessageTextId(int mode, int reasonCode);

    // Modeless: shows the notice centred in front of its parent; it deletes
    // itself when it closes.
    void ShowModeless();

    // Called (from the first dispatch after the notice initialised) for
    // every notice that is shown; tests and automation answer notices
    // through it.
    using ShownObserver = std::function<void(CDlgExpiredTip&)>;
    static void SetShownObserver(ShownObserver observer);

    // Controls, for tests and automation.
    wxStaticText* GetMessageCtrl() const { return m_message; }
    wxStaticText* GetCountDownCtrl() const { return m_countDownText; }
    CCxTextButton* GetOkButton() const { return m_ok; }
    CCxTextButton* GetCancelButton() const { return m_cancel; }
    wxCheckBox* GetOpenVideoCheck() const { return m_openVideo; }

    // The timers' work (the window timers call these).
    void OnTimerTick(uint32_t id) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    static void NotifyShownObserver(wxWeakRef<CDlgExpiredTip> self, ShownObserver observer);
    void ApplyTexts();
    void ShowCountDown();
    void StopTimers();
    void Finish(int code);
    void LayoutControls();
    int DeviceSecondsLeft() const;
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    int m_mode = 0;
    int m_countDown = kCountDownSeconds;
    int m_reasonCode = 0;
    int m_deviceId = 0;
    bool m_modeless = false;
    bool m_promptRemoved = false;
    std::wstring m_titleText;
    std::wstring m_bodyText;

    wxStaticText* m_message = nullptr;
    wxStaticText* m_countDownText = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    wxCheckBox* m_openVideo = nullptr;
};
