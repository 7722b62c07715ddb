/*
 * Merges sprites that lie close together on screen into groups, in one pass. Each sprite searches
 * the grid cells around it for a group, and opens a new one at its own position when none is near
 * enough. A group's centre never moves afterwards, so its cell entry stays valid, but the result
 * depends on the order of the sprites.
 */
#include "components/libmapview/model/vehicle_groups.h"

#include <cmath>
#include <unordered_map>

namespace mapview {

namespace {

// The inner cast to 32 bits keeps a negative cy from spilling ones into the half that holds cx:
// (1, -1) gives 0x00000001FFFFFFFF.
uint64_t GroupCellKey(int64_t cx, int64_t cy)
{
    return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint32_t>(cy);
}

} // namespace

void GroupSprites(const std::vector<VehicleSprite>& sprites, float radius, long keepAlone,
                  std::vector<VehicleGroup>& groups, std::vector<uint32_t>& groupOf)
{
    groups.clear();
    groupOf.assign(sprites.size(), 0);
    if (radius <= 0)
        radius = 1;
    const float radius2 = radius * radius;
    // Cell -> groups whose centre lies in it.
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    cells.reserve(sprites.size() / 2 + 1);
    for (uint32_t i = 0; i < sprites.size(); ++i) {
        const VehicleSprite& s = sprites[i];
        const int64_t cx = static_cast<int64_t>(std::floor(s.x / radius));
        const int64_t cy = static_cast<int64_t>(std::floor(s.y / radius));
        bool joined = false;
        if (s.handle != keepAlone) {
            // A cell is one radius wide, so a centre within reach is at most one cell away: with
            // radius 40, x 85 is in cell 2 and a centre at 45 in cell 1.
            for (int64_t dy = -1; dy <= 1 && !joined; ++dy) {
                for (int64_t dx = -1; dx <= 1 && !joined; ++dx) {
                    const auto cell = cells.find(GroupCellKey(cx + dx, cy + dy));
                    if (cell == cells.end())
                        continue;
                    for (uint32_t g : cell->second) {
                        VehicleGroup& group = groups[g];
                        // The kept-alone sprite may come early in the input, so its group must
                        // refuse later sprites too.
                        if (sprites[group.first].handle == keepAlone)
                            continue;
                        const float ddx = group.x - s.x;
                        const float ddy = group.y - s.y;
                        if (ddx * ddx + ddy * ddy <= radius2) {
                            ++group.count;
                            groupOf[i] = g;
                            joined = true;
                            break;
                        }
                    }
                }
            }
        }
        if (joined)
            continue;
        groupOf[i] = static_cast<uint32_t>(groups.size());
        cells[GroupCellKey(cx, cy)].push_back(static_cast<uint32_t>(groups.size()));
        groups.push_back(VehicleGroup{s.x, s.y, 1, i});
    }
}

} // namespace mapview
