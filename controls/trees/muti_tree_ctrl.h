#pragma once
// The plain check-box tree: a click on the check box or Space toggles the
// item with propagation down and up; a click selects the item; the parent
// hears every change through the check message.
#include "controls/trees/tree_ctrl.h"

#include <cstdint>

class CMutiTreeCtrl : public CTreeCtrl {
public:
    CMutiTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    void SetCheckMessage(uint32_t msg) { m_checkMessage = msg; }
    unsigned GetHitFlags() const { return m_hitFlags; }

    bool SetItemCheck(HTREEITEM item, unsigned stateBits, unsigned mask, bool propagate);
    // The first child always takes the state, later ones only with a state image.
    void SetSubtreeCheck(HTREEITEM item, unsigned stateBits);

protected:
    void OnLButtonDown(const wxPoint& point) override;
    void OnKeyDown(int key) override;
    LRESULT OnNotifyClick() override;

private:
    unsigned m_hitFlags = 0;
    uint32_t m_checkMessage = 0;
};
