#pragma once
// A render target without a window: it counts what it is given and keeps a
// copy of the last picture (planes packed, OSD texts copied). Thread-safe.
#include "components/libplaycore/playcore.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace playcore {

class HeadlessTarget : public PLAYCORE_RenderTarget {
public:
    struct OsdLine {
        std::string text;
        int x = 0;
        int y = 0;
        uint32_t colour = 0;
    };
    // The last picture with its view settings.
    struct Shown {
        int width = 0;
        int height = 0;
        uint64_t stamp = 0;
        std::vector<uint8_t> y, u, v; // rows without padding
        int mirror = 0;
        int zoomX = 0, zoomY = 0, zoomPercent = 100;
        int panX = 0, panY = 0;
        int brightness = 64, contrast = 64, saturation = 64, hue = 64;
        std::vector<OsdLine> osd;
    };

    void Present(const PLAYCORE_PICTURE& picture) override;
    void Refresh() override;

    int Presents() const;
    int Refreshes() const;
    Shown Last() const;
    // Waits up to timeoutMs until at least count pictures were presented.
    bool WaitPresents(int count, int timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    int m_presents = 0;
    int m_refreshes = 0;
    Shown m_last;
};

} // namespace playcore
