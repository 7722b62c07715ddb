#pragma once
// The demo's live video beside the record page (the program's
// --demo-polling option): once the fleet lists the device, the polling
// window opens in the bottom right corner of the screen with the device's
// vehicle ticked and polling started, as the operator would set it up. Being
// a popup it stays on screen whichever page the main window shows.
#include <string>

#include <wx/timer.h>
#include <wx/weakref.h>

class CMelbrantDlg;

class CPollingDemoRun {
public:
    CPollingDemoRun(CMelbrantDlg& main, std::string deviceIdno);
    ~CPollingDemoRun();
    CPollingDemoRun(const CPollingDemoRun&) = delete;
    CPollingDemoRun& operator=(const CPollingDemoRun&) = delete;

    bool IsStarted() const { return m_started; }

private:
    void OnTick();

    wxWeakRef<CMelbrantDlg> m_main; // a top-level window: the toolkit deletes it
    std::string m_deviceIdno;
    int m_tries = 0;
    bool m_started = false;
    wxTimer m_timer;
};
