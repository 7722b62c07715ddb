#pragma once
// The base of the offline-file workers: a hidden message target to which the
// library callback posts each event, so that OnMessage, the delegates and
// every request run on the main thread that created the worker.
#include "tarvenor/devices/files/x_putil.h"

#include <functional>
#include <memory>
#include <string>

class xCallBackNotifierBase {
public:
    // The one message the library callback posts: wParam the event, lParam its value.
    static constexpr uint32_t kLibraryEventMsg = 0x07E8;

    // Delegates, bound by the owner (normally once in its OnInitDialog); an
    // empty function is unbound.
    using WorkerDelegate = std::function<void(xCallBackNotifierBase* worker)>;
    using ErrorDelegate = std::function<void(xCallBackNotifierBase* worker, const std::wstring& text)>;
    using ProgressDelegate = std::function<void(xCallBackNotifierBase* worker, int value)>;
    using StoppedDelegate = std::function<int(xCallBackNotifierBase* worker)>;

    xCallBackNotifierBase();
    // Workers are members of their owners, never deleted through a base pointer.
    ~xCallBackNotifierBase();
    xCallBackNotifierBase(const xCallBackNotifierBase&) = delete;
    xCallBackNotifierBase& operator=(const xCallBackNotifierBase&) = delete;

    // One library event, on the main thread.
    virtual void OnMessage(int message, int param);
    // Ends the running request and releases its library handle.
    virtual void Stop();

    // Stop(); then, when notify is set and m_onStopped is bound, its result; else 0.
    int FinishAndNotify(bool notify);

    void SetStatusText(const std::wstring& text) { m_statusText = text; }
    std::wstring GetStatusText() const { return m_statusText; }

    // The library callback (any thread): posts kLibraryEventMsg to the
    // worker's message target. user is the value of CallbackUser().
    static void LibraryCallback(int message, int param, void* user);
    // What the library is given as user value: the message target's id, so a
    // late event finds no target rather than a dead worker.
    void* CallbackUser() const;
    // The message target's id; kNoTarget when it could not be created.
    wnd::TargetId MessageWindow() const;

    WorkerDelegate m_onFinished;
    ErrorDelegate m_onError;
    ProgressDelegate m_onProgress;
    StoppedDelegate m_onStopped;

protected:
    // Destroys the message target and leaves the registry; the derived
    // destructors call it, then their own Stop.
    void DestroyMessageWindow();

private:
    static LRESULT WindowProc(wnd::TargetId window, uint32_t msg, WPARAM wParam, LPARAM lParam);

    std::wstring m_statusText;
    std::unique_ptr<xPUtil::CMsgWindow> m_window;
};
