/*
 * Keeps the vehicles in a dense array with an index from handle to slot, and turns them into
 * screen sprites for a frame. The Set methods find the record by handle under the lock, change it,
 * and return false when the handle is unknown. Readers hand out copies, so no pointer into the
 * array outlives the lock. A removal may move a record to another slot, so only the handle
 * identifies a vehicle from one call to the next.
 */
#include "components/libmapview/model/vehicle_store.h"

#include <cmath>

namespace mapview {

// Sector numbers win over the reading as degrees: 3 gives 135, while 8 stays 8 degrees. Other
// values are brought into 0..359, so 450 gives 90.
int DirectionDegrees(int direction)
{
    if (direction >= 0 && direction <= 7)
        return direction * 45;
    const int d = direction % 360;
    // The remainder keeps the sign of the dividend, so -90 is still -90 here and needs a full turn
    // added to become 270.
    return d < 0 ? d + 360 : d;
}

uint8_t HeadingStep(int degrees)
{
    const int d = ((degrees % 360) + 360) % 360;
    // Adding 180, half the divisor, rounds to the nearest step: 11 degrees gives 356 / 360 = 0 and
    // 12 gives 372 / 360 = 1. The last remainder folds 350 degrees, which rounds to 16, back to
    // step 0.
    return static_cast<uint8_t>(((d * 16 + 180) / 360) % 16);
}

bool VehicleStore::Insert(long handle, int32_t id)
{
    if (handle == 0)
        return false;
    std::lock_guard<std::mutex> g(m_lock);
    if (VehicleRecord* existing = FindLocked(handle)) {
        // A repeated handle changes the id alone; position, name, texts and menus stay as they
        // were.
        existing->id = id;
    } else {
        // The size before the append is the slot the new record will take, so the index entry has
        // to be made before emplace_back.
        m_slots.emplace(handle, static_cast<uint32_t>(m_records.size()));
        VehicleRecord& record = m_records.emplace_back();
        record.handle = handle;
        record.id = id;
    }
    Changed();
    return true;
}

bool VehicleStore::Remove(long handle)
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_slots.find(handle);
    if (it == m_slots.end())
        return false;
    const uint32_t slot = it->second;
    m_slots.erase(it);
    // The last record fills the gap, so the array stays dense.
    if (slot + 1 != m_records.size()) {
        // With slots 0..2 in use and slot 0 removed, record 2 moves to slot 0 and its index entry
        // must follow. When the last record itself is removed this is skipped, or its erased
        // handle would be put back into the index.
        m_records[slot] = std::move(m_records.back());
        m_slots[m_records[slot].handle] = slot;
    }
    m_records.pop_back();
    Changed();
    return true;
}

void VehicleStore::Clear()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_records.clear();
    m_slots.clear();
    Changed();
}

bool VehicleStore::Contains(long handle) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return FindLocked(handle) != nullptr;
}

size_t VehicleStore::Count() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_records.size();
}

// The caller must hold m_lock and drop the pointer before releasing it, since a removal can
// overwrite or destroy the record. The lock is not recursive, so this must not take it itself.
VehicleRecord* VehicleStore::FindLocked(long handle)
{
    const auto it = m_slots.find(handle);
    return it == m_slots.end() ? nullptr : &m_records[it->second];
}

const VehicleRecord* VehicleStore::FindLocked(long handle) const
{
    const auto it = m_slots.find(handle);
    return it == m_slots.end() ? nullptr : &m_records[it->second];
}

VehicleDetails& VehicleStore::DetailsOf(VehicleRecord& record)
{
    if (!record.details)
        record.details = std::make_unique<VehicleDetails>();
    return *record.details;
}

bool VehicleStore::SetPosition(long handle, double lng, double lat, int direction, int image)
{
    // NaN would pass the range comparisons, as each of them is false for it, hence the separate
    // test for finite values. A rejected call leaves the previous position in place.
    if (!std::isfinite(lng) || !std::isfinite(lat) || lng < -180.0 || lng > 180.0 || lat < -90.0 || lat > 90.0)
        return false;
    // Projected outside the lock: the lock is held for the store only.
    const WorldPoint world = LngLatToWorld(lng, lat);
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    record->lng = lng;
    record->lat = lat;
    record->world = world;
    record->positioned = true;
    record->degrees = static_cast<int16_t>(DirectionDegrees(direction));
    // 255 is the marker for no image, so usable numbers run from 0 to 254; anything else, -1
    // included, is stored as the marker.
    record->image = image >= 0 && image < kNoImage ? static_cast<uint8_t>(image) : kNoImage;
    Changed();
    return true;
}

bool VehicleStore::SetTexts(long handle, std::wstring speed, std::wstring time, std::wstring popup)
{
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    VehicleDetails& d = DetailsOf(*record);
    d.speed = std::move(speed);
    d.time = std::move(time);
    d.popup = std::move(popup);
    Changed();
    return true;
}

bool VehicleStore::SetName(long handle, std::wstring name)
{
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    record->name = std::move(name);
    Changed();
    return true;
}

bool VehicleStore::SetIcon(long handle, int icon)
{
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    record->icon = static_cast<uint8_t>(icon >= 0 && icon <= 255 ? icon : 0);
    Changed();
    return true;
}

bool VehicleStore::SetMenuEntry(long handle, int index, std::wstring caption, bool hasSubEntries, bool refreshing)
{
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    VehicleDetails& d = DetailsOf(*record);
    // Creates the entry when the index is new. For a known index the caption and flag are
    // replaced, while sub-entries added earlier stay.
    VehicleMenuEntry& entry = (refreshing ? d.refreshed : d.declared)[index];
    entry.caption = std::move(caption);
    entry.hasSubEntries = hasSubEntries;
    return true;
}

bool VehicleStore::SetMenuSubEntry(long handle, int index, int subIndex, std::wstring caption, bool refreshing)
{
    std::lock_guard<std::mutex> g(m_lock);
    VehicleRecord* record = FindLocked(handle);
    if (!record)
        return false;
    VehicleDetails& d = DetailsOf(*record);
    VehicleMenu& menu = refreshing ? d.refreshed : d.declared;
    // The parent entry must already be in the same menu: one declared outside a refresh does not
    // serve a sub-entry that arrives during one.
    const auto entry = menu.find(index);
    if (entry == menu.end())
        return false;
    entry->second.subEntries[subIndex] = std::move(caption);
    return true;
}

void VehicleStore::ClearRefreshedMenu(long handle)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Only the refreshed entries go, so Find shows the declared ones again. A vehicle without
    // details has nothing to clear.
    if (VehicleRecord* record = FindLocked(handle); record && record->details)
        record->details->refreshed.clear();
}

std::optional<VehicleView> VehicleStore::Find(long handle) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const VehicleRecord* r = FindLocked(handle);
    if (!r)
        return std::nullopt;
    VehicleView v;
    v.handle = r->handle;
    v.id = r->id;
    v.degrees = r->degrees;
    v.image = r->image == kNoImage ? -1 : r->image;
    v.icon = r->icon;
    v.positioned = r->positioned;
    v.lng = r->lng;
    v.lat = r->lat;
    v.world = r->world;
    v.name = r->name;
    if (r->details) {
        v.speed = r->details->speed;
        v.time = r->details->time;
        v.popup = r->details->popup;
        v.menu = r->details->declared;
        // A refreshed entry replaces the declared one of the same index as a whole, sub-entries
        // included; declared entries with other indexes remain.
        for (const auto& [index, entry] : r->details->refreshed)
            v.menu[index] = entry;
    }
    return v;
}

void VehicleStore::CollectSprites(const Viewport& view, int margin, std::vector<VehicleSprite>& sprites) const
{
    const double scale = view.Scale();
    // World position of the view's left edge: half the width in pixels, divided by the scale, is
    // its distance from the centre. A view 800 wide at scale 2 starts 200 world units left of the
    // centre.
    const double originX = view.centre.x - view.width / 2.0 / scale;
    const double originY = view.centre.y - view.height / 2.0 / scale;
    const double right = view.width + margin;
    const double bottom = view.height + margin;
    std::lock_guard<std::mutex> g(m_lock);
    sprites.reserve(sprites.size() + m_records.size());
    const uint32_t count = static_cast<uint32_t>(m_records.size());
    for (uint32_t i = 0; i < count; ++i) {
        const VehicleRecord& r = m_records[i];
        if (!r.positioned)
            continue;
        const double x = (r.world.x - originX) * scale;
        const double y = (r.world.y - originY) * scale;
        if (x < -margin || y < -margin || x > right || y > bottom)
            continue;
        VehicleSprite s;
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.handle = r.handle;
        s.slot = i;
        s.icon = r.icon;
        s.image = r.image;
        s.step = HeadingStep(r.degrees);
        sprites.push_back(s);
    }
}

std::vector<std::wstring> VehicleStore::Names(const std::vector<VehicleSprite>& sprites) const
{
    std::vector<std::wstring> names(sprites.size());
    std::lock_guard<std::mutex> g(m_lock);
    // Looked up by handle and not by slot, because a removal since the sprites were collected may
    // have put another vehicle into that slot.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (const VehicleRecord* r = FindLocked(sprites[i].handle))
            names[i] = r->name;
    return names;
}

} // namespace mapview
