#pragma once
// The capture plan window: a modeless popup with the table of capture
// plans. Nothing fills it: it shows its columns over an empty table.
#include "controls/dialogs/dlg_popup_base.h"

class CXListCtrl;

class CDlgCapturePlan : public CDlgPopupBase {
public:
    enum { kTemplateId = 516, IDC_LIST = 1595 };
    // Timer 1 has only the default handling; timer 2 repaints the list when asked.
    enum : uint32_t { kTimerSlow = 1, kTimerRepaint = 2 };

    explicit CDlgCapturePlan(wxWindow* parent);
    ~CDlgCapturePlan() override;

    CXListCtrl* GetList() const { return m_list; }
    // Asks the 100 ms timer to repaint the list.
    void RequestRepaint() { m_repaintPending = 1; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnTimerTick(uint32_t id) override;

private:
    void PlaceList(int cx, int cy);

    CXListCtrl* m_list = nullptr;
    int m_repaintPending = 0;
    bool m_registered = false;
};
