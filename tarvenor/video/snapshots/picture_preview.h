#pragma once
// A vehicle's picture preview on the preview pane: a cell of the current
// page that plays the vehicle's pictures as a slideshow (the device tree's
// 32965 and 32966). Main thread.
class CDlgPanePreview;
class CPVFrameWnd;

namespace picture_preview {

// The cell of the current page that shows the vehicle's pictures; null when none.
CPVFrameWnd* Find(const CDlgPanePreview& preview, int vehicleId);
// Opens the pictures in a free cell of the current page unless a cell shows
// them already; false when no cell took them.
bool Open(CDlgPanePreview& preview, int vehicleId);
// Closes the vehicle's picture cells on every page; how many closed.
int Close(CDlgPanePreview& preview, int vehicleId);

} // namespace picture_preview
