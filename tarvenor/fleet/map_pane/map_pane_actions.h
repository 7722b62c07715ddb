#pragma once
// What the map pane asks of windows outside it when the operator acts on
// the map: the marker editor, the main window's full screen, video, voice,
// snapshots, device windows, the alarm-marker entries, dispatch and the
// restart. One process-wide object; a window that carries an action out
// installs its own. The defaults do nothing and answer "not done", except
// the restart, the map engine test and the web client, which the program carries out here.
#include "libdeskbase/model/mapobj/map_records.h"

#include <string>

class IMapPaneActions {
public:
    virtual ~IMapPaneActions() = default;

    // The marker editor, prepared from a drawn shape (kind and its three
    // texts) or with a marker; true on OK with the new marker in result.
    virtual bool EditMarkerFromMap(int /*kind*/, const std::wstring& /*first*/, const std::wstring& /*second*/,
                                   const std::wstring& /*third*/, _tagGPSMapMarkerEx& /*result*/)
    {
        return false;
    }
    virtual bool EditMarker(_tagGPSMapMarkerEx& /*marker*/) { return false; }
    // A new marker is in the model: the marker list follows, and the area
    // upload window takes it when toAreaUpload is set.
    virtual void MarkerAdded(const _tagGPSMapMarkerEx& /*marker*/, bool /*toAreaUpload*/) {}
    // The full-screen tool of the map.
    virtual void ToggleFullScreen() {}
    // Opens the vehicle's channel in the preview (the video device is online).
    virtual void OpenVehicleVideo(int /*vehicleId*/, int /*channel*/, int /*stream*/) {}
    // A talk request through the call service (edition 5).
    virtual void RequestCallService(long /*device*/) {}
    // Voice call to a device: mode 2 talk, 3 listen.
    virtual void StartVoiceCall(long /*device*/, int /*mode*/, int /*channel*/) {}
    virtual void AddSnapshot(int /*vehicleId*/, int /*channel*/) {}
    // Sub-entries of the device entries (4, 5) of the vehicle menu.
    virtual void DeviceMenuAction(long /*device*/, int /*subItem*/) {}
    // The alarm id of the alarm marker of a map vehicle handle, 0 when none.
    virtual int AlarmIdOfMarker(long /*handle*/) { return 0; }
    // Entries 2 and 3 of an alarm marker's menu (they act on the newest alarm).
    virtual void AlarmMarkerAction(int /*item*/) {}
    // The dispatch text-command window for a vehicle.
    virtual void OpenDispatch(int /*vehicleId*/) {}

    // The map engine of the configured map type is missing.
    virtual bool IsMapEngineMissing(int mapType);
    // Where a missing map engine is installed from.
    virtual void OpenWebClient();
    // Closes the program without asking and starts it again.
    virtual void RequestRestart();
};

IMapPaneActions& GetMapPaneActions();
// Installs actions (null: the defaults); the caller keeps them alive.
void SetMapPaneActions(IMapPaneActions* actions);
