#pragma once
// Grouping of vehicles that would cover each other on screen: a vehicle
// joins the first group whose centre lies within the radius of it, else it
// starts a group of its own. Linear in the number of vehicles (a grid of
// cells the size of the radius holds the group centres).
#include "components/libmapview/model/vehicle_store.h"

#include <cstdint>
#include <vector>

namespace mapview {

struct VehicleGroup {
    float x = 0, y = 0;      // the first member's position
    uint32_t count = 0;
    uint32_t first = 0;      // index of the first member in the sprites
};

// groups gets every group, alone ones included; groupOf[i] the group of
// sprite i. A sprite whose handle is `keepAlone` (a selected vehicle) is
// never grouped with others.
void GroupSprites(const std::vector<VehicleSprite>& sprites, float radius, long keepAlone,
                  std::vector<VehicleGroup>& groups, std::vector<uint32_t>& groupOf);

} // namespace mapview
