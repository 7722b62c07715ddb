#pragma once
// The main window's snapshot window and media list: made on first use as
// children of the main window, found again while they live.
#include <string>

class CDlgMediaList;
class CDlgSnapshot;
class wxWindow;
struct _tagGPSVehicleAlarm;

namespace snapshot_windows {

// Shows the file in the snapshot window, made hidden under parent first.
CDlgSnapshot* ShowSnapshotPicture(wxWindow* parent, const std::wstring& file);
CDlgSnapshot* GetSnapshotWindow();
// The media list, made hidden and centred on parent when missing.
CDlgMediaList* CreateMediaList(wxWindow* parent);
// The media list, made when missing, shown in front.
CDlgMediaList* OpenMediaList(wxWindow* parent);
CDlgMediaList* GetMediaList();
// Hands a media-file alarm to the media list while it exists; false without one.
bool AddMediaAlarm(const _tagGPSVehicleAlarm& alarm);

} // namespace snapshot_windows
