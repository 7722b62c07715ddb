#pragma once
// Opens live video of one device channel through the media library, decodes
// it without a window for a while, counts the pictures and saves one JPEG.
#include "tools/svrlink-cli/medialink_api.h"

#include <csignal>
#include <string>

namespace cli {

struct LiveVideoResult {
    bool running = false;    // the media server said the stream runs
    int lastMessage = 1;     // the last session message (1: none)
    int pictures = 0;        // decoded while measuring
    double seconds = 0;      // measured time, from the first picture
    std::string snapshot;    // path of the saved JPEG; empty when none
};

// outDir must exist. stop ends the wait early (a signal handler's flag).
LiveVideoResult RunLiveVideo(const MedialinkApi& api, const std::string& device, int channel, int seconds,
                             const std::string& outDir, const volatile std::sig_atomic_t& stop);

} // namespace cli
