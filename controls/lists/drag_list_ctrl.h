#pragma once
// A status list that tells its parent when the left button has been held
// down on it for 300 ms, so that the owner can start dragging rows.
#include "controls/lists/x_list_ctrl.h"

#include <cstdint>

class CDragListCtrl : public CXListCtrl {
public:
    static constexpr uint32_t kHoldTimer = 1;
    static constexpr uint32_t kHoldMs = 300;

    using CXListCtrl::CXListCtrl;
    ~CDragListCtrl() override;

    // Message sent to the parent (wParam 0, lParam 0) after a held press; 0 = none.
    void SetHoldMessage(uint32_t msg) { m_holdMessage = msg; }
    uint32_t GetHoldMessage() const { return m_holdMessage; }

protected:
    void OnLeftButtonDown(wxMouseEvent& event) override;
    void OnLeftButtonUp(wxMouseEvent& event) override;
    void OnTimerTick(uint32_t id) override;

private:
    uint32_t m_holdMessage = 0;
};
