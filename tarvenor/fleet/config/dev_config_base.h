#pragma once
// The base of the device configuration pages shown as child windows inside a
// host window: the host creates the page, calls SetVehicle whenever the
// chosen vehicle changes and Apply when the operator confirms. The page is
// its window: it goes with its parent, or when the host destroys it.
#include "controls/dialogs/dlg_child_base.h"

class CDevConfigBase : public CDlgChildBase {
public:
    // templateId: the page's own window id.
    CDevConfigBase(int templateId, wxWindow* parent) : CDlgChildBase(parent, templateId) {}

    // Loads the page for the vehicle with that id (a page finds the vehicle,
    // takes its main device and enables itself; an unknown id disables it).
    virtual int SetVehicle(int vehicleId) = 0;
    // Reads the page's controls and carries out its change.
    virtual int Apply() = 0;
};
