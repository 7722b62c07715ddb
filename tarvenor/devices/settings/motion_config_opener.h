#pragma once
// Opens the channel motion-detection window modal over parent, with a
// snapshot of the channel fetched into the given file.
#include <string>

class wxWindow;

void OpenMotionDetectConfig(wxWindow* parent, int vehicleId, int channel, const std::string& snapshotPath);
