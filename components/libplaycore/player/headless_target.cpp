/*
 * Keeps a copy of the last picture presented and counts presents and refreshes, so that other
 * threads can inspect them. Present builds its copy outside the lock, then stores and counts it
 * under m_mutex and wakes WaitPresents. The getters lock the same mutex and return copies, which
 * later pictures do not change.
 */
#include "components/libplaycore/player/headless_target.h"

#include <algorithm>
#include <chrono>

namespace playcore {

namespace {

// Packs the rows without stride padding: with width 4 and stride 8, row 1 is read from byte 8 and
// written at byte 4. A null plane or empty size leaves out empty.
void CopyPlane(const uint8_t* plane, int stride, int width, int height, std::vector<uint8_t>& out)
{
    out.clear();
    if (!plane || width <= 0 || height <= 0)
        return;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = plane + static_cast<ptrdiff_t>(row) * stride;
        std::copy(source, source + width, out.begin() + static_cast<ptrdiff_t>(row) * width);
    }
}

} // namespace

void HeadlessTarget::Present(const PLAYCORE_PICTURE& picture)
{
    Shown shown;
    shown.width = picture.width;
    shown.height = picture.height;
    shown.stamp = picture.stamp;
    // Halves round up for odd sizes: width 5 has 3 chroma columns.
    const int chromaWidth = (picture.width + 1) / 2;
    const int chromaHeight = (picture.height + 1) / 2;
    CopyPlane(picture.planes[0], picture.strides[0], picture.width, picture.height, shown.y);
    CopyPlane(picture.planes[1], picture.strides[1], chromaWidth, chromaHeight, shown.u);
    CopyPlane(picture.planes[2], picture.strides[2], chromaWidth, chromaHeight, shown.v);
    shown.mirror = picture.mirror;
    shown.zoomX = picture.zoomX;
    shown.zoomY = picture.zoomY;
    shown.zoomPercent = picture.zoomPercent;
    shown.panX = picture.panX;
    shown.panY = picture.panY;
    shown.brightness = picture.brightness;
    shown.contrast = picture.contrast;
    shown.saturation = picture.saturation;
    shown.hue = picture.hue;
    for (int i = 0; i < picture.osdCount && picture.osd; ++i) {
        const PLAYCORE_OSD_LINE& line = picture.osd[i];
        // A null text becomes an empty string, since std::string must not be built from null.
        shown.osd.push_back(OsdLine{line.text ? line.text : "", line.x, line.y, line.colour});
    }
    {
        std::lock_guard lock(m_mutex);
        m_last = std::move(shown);
        ++m_presents;
    }
    m_cv.notify_all();
}

void HeadlessTarget::Refresh()
{
    std::lock_guard lock(m_mutex);
    ++m_refreshes;
}

int HeadlessTarget::Presents() const
{
    std::lock_guard lock(m_mutex);
    return m_presents;
}

int HeadlessTarget::Refreshes() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}

HeadlessTarget::Shown HeadlessTarget::Last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

bool HeadlessTarget::WaitPresents(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // The count is tested before waiting, so presents already made satisfy it at once; false means
    // the time ran out first.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_presents >= count; });
}

} // namespace playcore
