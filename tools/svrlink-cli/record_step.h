#pragma once
// The record step of the main job: searches one device's recordings of a day
// through the device, then downloads the first one into a folder.
#include "tools/svrlink-cli/medialink_api.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace cli {

struct RecordStepResult {
    bool searched = false;     // the search ended with its end message
    int found = 0;
    int failure = 0;           // the code of a failure message, 0 for none
    std::string path;          // the downloaded file; empty when none
    int64_t size = -1;
    int frames = -1;           // frame records; -1 when the file is no recording
};

RecordStepResult RunRecordStep(const MedialinkApi& api, const std::string& device, int year, int month, int day,
                               const std::string& outDir, const volatile std::sig_atomic_t& stop);

// A local file name for a recording name a device gave: its last part, made
// safe (no separators, no "." or "..").
std::string LocalRecordName(const std::string& deviceName);

} // namespace cli
