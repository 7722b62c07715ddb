#pragma once
// The alarm class window: the five alarm classes side by side, each a
// CDlgAlarmClassifyOne, for handling unhandled alarms by class in batches;
// below them the TTS switch (setting 195), the hidden auto-popup switch
// (setting 199, inverted) and a hint. Made once by the main window; closing
// hides it. It owns the busy mask and Enter flag its panels share.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/alarm/classify/alarm_classify_rules.h"

class CAlarmClassifyManager;
class CAlarmDataManager;
class CDlgAlarmClassifyOne;
class wxCheckBox;
class wxStaticText;

class CDlgAlarmClassify : public CDlgPopupBase {
public:
    enum { kTemplateId = 507 };
    enum ControlId : int { IDC_HINT = 1110, IDC_SEND_TTS = 1860, IDC_NO_AUTO_POPUP = 1862 };
    enum : uint32_t { TIMER_REFRESH = 1 };
    static constexpr uint32_t kFirstRefreshMs = 500;
    static constexpr uint32_t kRefreshMs = 1500;

    // classes, alarms: null for the program's.
    explicit CDlgAlarmClassify(wxWindow* parent, CAlarmClassifyManager* classes = nullptr,
                               CAlarmDataManager* alarms = nullptr);
    ~CDlgAlarmClassify() override;

    CDlgAlarmClassifyOne* GetPanel(int cls) const;
    const alarm_classify::CClassifyState& GetState() const { return m_state; }
    wxCheckBox* GetSendTtsCheck() const { return m_sendTts; }
    wxCheckBox* GetNoAutoPopupCheck() const { return m_noAutoPopup; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnTimerTick(uint32_t id) override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void LayoutControls();
    void OnBusy(bool started, int cls);
    CDlgAlarmClassifyOne* PanelWithFocus() const;

    alarm_classify::CClassifyState m_state;
    CDlgAlarmClassifyOne* m_panels[alarm_classify::kClassCount] = {};
    wxCheckBox* m_sendTts = nullptr;
    wxCheckBox* m_noAutoPopup = nullptr;
    wxStaticText* m_hint = nullptr;
};
