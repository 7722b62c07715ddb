#pragma once
// The fleet view's windows in the running main window, for the windows of
// the floors above that act on them: one provider, which the composition
// root installs, and its process-wide slot. Each answer is null when the
// window is missing or gone, and all of them without a provider. Main
// thread only.
class CDlgPaneDev;
class CDlgPaneEvent;
class CDlgPaneMapManager;
namespace mapcontainer {
class IHostedMapPane;
}

class IFleetWindows {
public:
    virtual ~IFleetWindows() = default;

    virtual CDlgPaneEvent* EventPane() = 0;
    virtual CDlgPaneDev* DevicePane() = 0;
    // The map container, and the real-time map in it.
    virtual CDlgPaneMapManager* MapContainer() = 0;
    virtual mapcontainer::IHostedMapPane* MapPane() = 0;
};

IFleetWindows* GetFleetWindows();
void SetFleetWindows(IFleetWindows* windows);

// The same, each null without a provider.
CDlgPaneEvent* CurrentEventPane();
CDlgPaneDev* CurrentDevicePane();
CDlgPaneMapManager* CurrentMapContainer();
mapcontainer::IHostedMapPane* CurrentMapPane();
