#pragma once
// The talkback request window: one row per device that asked the operator
// for a talkback (from the request queue), accept (start a talkback, and
// optionally open all of the vehicle's video) or reject, and the settings
// dialog. A 500 ms timer keeps the rows, the time-outs and the prompt
// sound going while the window is shown.
#include "controls/dialogs/dlg_popup_base.h"

#include <functional>
#include <string>

class CXListCtrl;
class wxButton;
class wxCheckBox;
class CRequestTalkbackMgr;

class CDlgRequestTB : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 517,
        IDC_LIST = 1594,
        IDC_ACCEPT = 1199,
        IDC_REJECT = 1554,
        IDC_OPTIONS = 1877,
        IDC_OPEN_ALL_VIDEO = 1845,
    };
    enum : int { kCmdAccept = 33391, kCmdReject = 33392 };
    enum : uint32_t { kTimerRows = 1, WM_COMMAND_MSG = 0x111 };
    enum { kColumnDevice = 1, kColumnLeft = 4, kColumnRelation = 5, kColumnStatus = 6 };

    // What accepting and prompting do outside the window.
    struct Host {
        std::function<void(int deviceId)> startVoip;
        // (vehicle id, channel -1 for all, main-stream flag)
        std::function<void(int vehicleId, int channel, int mainStreamFlag)> openVehicleVideo;
        // Plays the prompt sound file (a name in the alarm sound folder) once.
        std::function<void(const std::wstring& file)> playPrompt;
        // Runs the settings dialog modally; empty: the built-in one.
        std::function<void(wxWindow* parent)> runOptions;
    };

    CDlgRequestTB(wxWindow* parent, Host host);
    ~CDlgRequestTB() override;

    void Accept();
    void Reject();
    // One 500 ms step (public for the tests that drive the clock).
    void TimerStep();
    // A double click on a row: asks, then accepts through the command.
    void AskAcceptRow(int row);
    void RunCommand(int command);

    CXListCtrl* GetList() const { return m_list; }
    wxCheckBox* GetOpenAllCheck() const { return m_openAll; }
    wxButton* GetAcceptButton() const { return m_accept; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnTimerTick(uint32_t id) override;

private:
    CRequestTalkbackMgr& Queue() const;
    LRESULT OnListNotify(LPARAM lParam);
    void ShowRowMenu();
    void RunOptions();
    void PlaceControls(int cx, int cy);
    void OpenVideoOfDevice(int deviceId);
    // The rows after an accept or a reject; an emptied list closes the window.
    void ShowRemainingRows();

    Host m_host;
    CXListCtrl* m_list = nullptr;
    wxButton* m_accept = nullptr;
    wxButton* m_reject = nullptr;
    wxButton* m_options = nullptr;
    wxCheckBox* m_openAll = nullptr;
    bool m_registered = false;
};
