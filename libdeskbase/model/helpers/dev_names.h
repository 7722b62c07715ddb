#pragma once
// Device and channel names looked up by device number or id.
#include "libdeskbase/deskbase_api.h"

#include <string>

// Finds the vehicle holding the device of that number; 0 when none. Else
// channelName := the vehicle's name of the channel, mainNumber := the number
// of its main device, and 1.
DESKBASE_API int GetDevAndChnName(const wchar_t* deviceNumber, int channel, std::wstring& mainNumber,
                                  std::wstring& channelName);
// The names of the device's channels whose bit is set in channelMask,
// joined with ","; empty when the device manager has no device of that id.
DESKBASE_API std::wstring GetChannelString(int deviceId, int channelMask);
