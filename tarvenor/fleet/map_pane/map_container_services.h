#pragma once
// What the map container hosts and asks, as replaceable parts: the map pane
// it owns, the picture grid, the resource search, the alarm marker
// positions, the text-command window, the in-area vehicle search and the
// layout switches. A part that is not given counts as absent, and the
// container's rules for missing children hold. The window that creates the
// container gives them; tests give their own.
#include "controls/window/target_registry.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/map_pane/map_container_rules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace mapcontainer {

// A map pane as the container holds it. The pane's window is a child of the
// parent it was created with; the container may reparent it into its tab
// control and destroys it through Destroy().
class IHostedMapPane {
public:
    virtual ~IHostedMapPane() = default;
    virtual wxWindow* Window() = 0;
    // Starts the pane once (later calls do nothing).
    virtual void Start() = 0;
    // The pane's message target (it takes 0x2408).
    virtual wnd::TargetId Target() const = 0;
    // The marker record the pane filled from the shape its map reported,
    // handed on with 0x2405.
    virtual const _tagGPSMapMarkerEx& CurrentMarker() const = 0;
};

// The resource search window: created hidden, a child of the container.
class IResSearch {
public:
    virtual ~IResSearch() = default;
    virtual wxWindow* Window() = 0;
    virtual void SetCenter(const std::wstring& longitude, const std::wstring& latitude) = 0;
    virtual void Search() = 0;
};

// The main window's text-command window.
class ISendCmdWindow {
public:
    virtual ~ISendCmdWindow() = default;
    virtual bool IsVisible() const = 0;
    virtual void SetTargetPosition(int32_t longitude, int32_t latitude) = 0;
    // Lists every entry, ticked.
    virtual void FillDeviceList(const std::vector<SendCmdTarget>& targets) = 0;
    virtual void CentreAndShow() = 0;
};

struct LayoutSwitches {
    bool map = false;
    bool pictures = false;
};

struct MapContainerServices {
    // (parent, map role) -> the map pane, or null when it cannot be made.
    std::function<std::unique_ptr<IHostedMapPane>(wxWindow* parent, int role)> createMapPane;
    // (parent) -> the picture grid window, hidden; null when it cannot be made.
    std::function<wxWindow*(wxWindow* parent)> createPictureGrid;
    // (parent) -> the resource search, hidden; null when it cannot be made.
    std::function<std::unique_ptr<IResSearch>(wxWindow* parent)> createResSearch;
    // (marker handle, longitude text, latitude text): false for a handle the
    // alarm markers do not know.
    std::function<bool(long handle, std::wstring& longitude, std::wstring& latitude)> alarmMarkerPosition;
    // The text-command window (created on first use), or null.
    std::function<ISendCmdWindow*()> sendCmdWindow;
    // The in-area vehicle search for a drawn area.
    std::function<void(const _tagGPSMapMarkerEx& marker)> showAreaSearch;
    // The layout switches of the operator's rights and edition.
    std::function<LayoutSwitches()> layoutSwitches;
};

// The parts the fleet view and the main window fill: the map pane, the
// resource search, the layout switches from the layout manager, and the
// text-command window once a main window links it. The picture grid and the
// alarm marker positions come from the window that creates the container.
// Main thread.
MapContainerServices& DefaultMapContainerServices();

} // namespace mapcontainer
