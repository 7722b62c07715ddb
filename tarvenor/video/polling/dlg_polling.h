#pragma once
// The polling window: the operator ticks vehicles in the picker on the left
// and their live channels are shown in turns on the right, every interval
// the next vehicles, until stopped or until the operator was idle for the
// set time. A modeless popup made by the main window on first use.
//
// The worker (polling_worker.h) times the turns and chooses the vehicles; its
// view operations come here as posted messages and are applied on the main
// thread in their order, on the window's own view grid (host kind 4: no
// toolbar, idle cells never closed).
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/polling/devlist_rows.h"
#include "tarvenor/video/polling/polling_vehicles.h"
#include "tarvenor/video/polling/polling_worker.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CCxTextButton;
class CDlgDevlistChild;
class CPollingSpin;
class wxStaticText;
class wxTextCtrl;

class CDlgPolling : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 509,
        IDC_LABEL_INTERVAL = 1864,
        IDC_LABEL_CLOSE = 1866,
        IDC_LABEL_COUNT = 1869,
        IDC_EDIT_INTERVAL = 1865,
        IDC_EDIT_CLOSE = 1867,
        IDC_EDIT_COUNT = 1870,
        IDC_SPIN_INTERVAL = 1863,
        IDC_SPIN_CLOSE = 1868,
        IDC_SPIN_COUNT = 1871,
        IDC_START = 1755,
        IDC_STOP = 1062,
        IDC_PAUSE = 1140,
    };
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 585;
    static constexpr int kMaxWidth = 1600;
    static constexpr int kMaxHeight = 900;

    // The view's host kind and its split mode at start.
    static constexpr int kViewHostKind = 4;
    static constexpr int kViewSplitMode = 2;

    // viewHost: what the view grid asks of the main window (tips, sound).
    explicit CDlgPolling(wxWindow* parent, CDlgPaneView::Host viewHost = {});
    ~CDlgPolling() override;

    // The view the turns drive (null-safe: null before it exists).
    CDlgPaneView* GetPaneView() const { return m_view; }
    CDlgDevlistChild* GetPicker() const { return m_picker; }

    void Start();
    void Stop();
    void Pause();
    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }

    CCxTextButton* GetStartButton() const { return m_start; }
    CCxTextButton* GetStopButton() const { return m_stop; }
    CCxTextButton* GetPauseButton() const { return m_pause; }
    wxTextCtrl* GetEdit(polling::Edit edit) const;
    // Where the worker reads the operator's last input (tests replace it).
    void SetLastInputSource(std::function<uint32_t()> source) { m_lastInput = std::move(source); }
    // The pause between reading the settings and choosing a turn's vehicles.
    void SetTurnDelay(int ms) { m_turnDelayMs = ms; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void LayoutControls();
    void ApplyViewOp(const polling::ViewOp& op);
    // The edit's value clamped to its range and written back when it differs.
    void KeepInRange(polling::Edit edit, int step);
    // Before every turn, on the worker: the edits' values to the settings,
    // then the settings.
    polling::TurnSettings ReadTurnSettings();
    void OnEditText(polling::Edit edit);

    CDevlistRows m_rows;
    polling::CModelPollingVehicles m_vehicles;
    std::unique_ptr<polling::CPollingWorker> m_worker;
    std::function<uint32_t()> m_lastInput;
    int m_turnDelayMs = 500;
    bool m_running = false;
    bool m_paused = false;
    CCxTextButton* m_start = nullptr;
    CCxTextButton* m_stop = nullptr;
    CCxTextButton* m_pause = nullptr;
    wxStaticText* m_labels[3] = {};
    wxTextCtrl* m_edits[3] = {};
    CPollingSpin* m_spins[3] = {};
    // The edits' values as the worker reads them (INT32_MIN: not a number).
    std::atomic<int> m_editValues[3];
    CDlgDevlistChild* m_picker = nullptr;
    CDlgPaneView* m_view = nullptr;
};
