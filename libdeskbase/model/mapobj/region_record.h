#pragma once
// The administrative-region record (328 bytes): kept by the region loader,
// copied into the map-object store and handed to the alarm plug-in.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
struct _tagAdministrativeRegions {
    int32_t nID;
    int32_t nParentID;       // 0 province; city: its province (>= 100001); district: its city (1..100000)
    char16_t szName[32];     // tree and list name, terminated
    char16_t szDispName[128]; // name on the map and in map-object texts, terminated
};
#pragma pack(pop)

static_assert(sizeof(_tagAdministrativeRegions) == 328);
static_assert(offsetof(_tagAdministrativeRegions, nParentID) == 4);
static_assert(offsetof(_tagAdministrativeRegions, szName) == 8);
static_assert(offsetof(_tagAdministrativeRegions, szDispName) == 72);
