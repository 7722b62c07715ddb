#pragma once
// The vehicles of one map: a dense sequence of compact records (in blocks,
// so that growing never holds twice the room) with an index by handle,
// under one lock, since positions arrive on library threads while the main
// thread paints. The rarely used texts and menus sit in a record of their
// own, made on first use.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/geo/viewport.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mapview {

constexpr uint8_t kNoImage = 0xFF;

struct VehicleMenuEntry {
    std::wstring caption;
    bool hasSubEntries = false;
    std::map<int, std::wstring> subEntries;
};
using VehicleMenu = std::map<int, VehicleMenuEntry>;

struct VehicleDetails {
    std::wstring speed, time, popup;
    VehicleMenu declared;   // declared outside a menu refresh
    VehicleMenu refreshed;  // declared during the last menu refresh
};

struct VehicleRecord {
    long handle = 0;
    int32_t id = 0;
    int16_t degrees = 0;     // heading, 0 north, clockwise
    uint8_t image = kNoImage;
    uint8_t icon = 0;
    bool positioned = false;
    double lng = 0, lat = 0;
    WorldPoint world;
    std::wstring name;
    std::unique_ptr<VehicleDetails> details;
};

// A copy of one vehicle for popups and menus.
struct VehicleView {
    long handle = 0;
    int32_t id = 0;
    int degrees = 0;
    int image = -1;
    int icon = 0;
    bool positioned = false;
    double lng = 0, lat = 0;
    WorldPoint world;
    std::wstring name, speed, time, popup;
    VehicleMenu menu;        // declared entries overlaid by the refreshed ones
};

// Where a vehicle shows on screen, for one frame.
struct VehicleSprite {
    float x = 0, y = 0;
    long handle = 0;
    uint32_t slot = 0;       // position in the store at collection time
    uint8_t icon = 0;
    uint8_t image = kNoImage;
    uint8_t step = 0;        // heading in sixteenths of a turn
};

// 0..7 are eight sectors of 45 degrees, anything else degrees.
int DirectionDegrees(int direction);
uint8_t HeadingStep(int degrees);

class MAPVIEW_CLASS_API VehicleStore {
public:
    // False only for handle 0. A vehicle already present takes the new id.
    bool Insert(long handle, int32_t id);
    bool Remove(long handle);
    void Clear();
    bool Contains(long handle) const;
    size_t Count() const;
    // Bumped by every change: the painter skips nothing, tests wait on it.
    uint64_t Version() const { return m_version.load(std::memory_order_acquire); }

    bool SetPosition(long handle, double lng, double lat, int direction, int image);
    bool SetTexts(long handle, std::wstring speed, std::wstring time, std::wstring popup);
    bool SetName(long handle, std::wstring name);
    bool SetIcon(long handle, int icon);
    bool SetMenuEntry(long handle, int index, std::wstring caption, bool hasSubEntries, bool refreshing);
    bool SetMenuSubEntry(long handle, int index, int subIndex, std::wstring caption, bool refreshing);
    void ClearRefreshedMenu(long handle);

    std::optional<VehicleView> Find(long handle) const;
    // Vehicles with a position whose picture may show in the view (margin
    // pixels around it), appended to `sprites`.
    void CollectSprites(const Viewport& view, int margin, std::vector<VehicleSprite>& sprites) const;
    // The names of the given sprites (same order); names of vehicles gone
    // since are empty.
    std::vector<std::wstring> Names(const std::vector<VehicleSprite>& sprites) const;

private:
    VehicleRecord* FindLocked(long handle);
    const VehicleRecord* FindLocked(long handle) const;
    VehicleDetails& DetailsOf(VehicleRecord& record);
    void Changed() { m_version.fetch_add(1, std::memory_order_acq_rel); }

    mutable std::mutex m_lock;
    std::deque<VehicleRecord> m_records;
    std::unordered_map<long, uint32_t> m_slots;
    std::atomic<uint64_t> m_version{0};
};

} // namespace mapview
