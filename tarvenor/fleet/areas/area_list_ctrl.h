#pragma once
// The area list of the multi-area vehicle search: a virtual status list whose
// first-column check box shows whether the row's area is drawn on the map.
#include "controls/lists/x_list_ctrl.h"

class CFenceSearchAreas;

class CXListCtrlAreaTime : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;

    // The areas the rows show; not owned.
    void SetAreas(const CFenceSearchAreas* areas) { m_areas = areas; }
    int GetItemDataV(int item) override;

private:
    const CFenceSearchAreas* m_areas = nullptr;
};
