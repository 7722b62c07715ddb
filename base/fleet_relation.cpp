/*
 * Builds a relation record out of a single vehicle record and returns it by value. The record is
 * zeroed first, then filled by plain copies, by count lists written out as text, and last by a
 * block copy of the names.
 */
#include "base/fleet_relation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "1,2,...,n" cut to the field; empty for n = 0.
void NumberList(char (&field)[40], unsigned n)
{
    // With n = 16 the text takes 38 characters and zeros fill the rest; n = 17 needs 41, so only
    // the first 40 are kept.
    std::string text;
    for (unsigned i = 1; i <= n; ++i) {
        text += std::to_string(i);
        if (i < n)
            text += ',';
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

} // namespace

_tagGPSVehiDevRelation MakeRelationFromVehicle(const _tagGPSDevInfo& vehicle)
{
    _tagGPSVehiDevRelation rel;
    // Must come before the assignments: it gives every byte not set below its 0.
    std::memset(&rel, 0, sizeof rel);
    rel.nDevID = vehicle.nID;
    // The vehicle's name becomes the vehicle id here, while its szIDNO goes to the device id on
    // the next line.
    std::memcpy(rel.szVehiIDNO, vehicle.szName, sizeof rel.szVehiIDNO);
    std::memcpy(rel.szDevIDNO, vehicle.szIDNO, sizeof rel.szDevIDNO);
    std::memcpy(rel.szSIM, vehicle.szSIM, sizeof rel.szSIM);
    NumberList(rel.szChnList, vehicle.ucChnCount);
    NumberList(rel.szIOInList, vehicle.Names.ucIOCount);
    NumberList(rel.szIOOutList, vehicle.Names.ucIOCount);
    NumberList(rel.szExtraList, vehicle.Names.ucTempCount);
    rel.uiCapability = vehicle.uiCapability;
    rel.nDevType = vehicle.nDevType;
    rel.nDevSubType = vehicle.nDevSubType;
    rel.ucMainDev = 1;
    rel.cProtocol = vehicle.cProtocol;
    rel.cAttribute = vehicle.cAttribute;
    rel.cDiskType = vehicle.cDiskType;
    rel.cFactoryType = vehicle.cFactoryType;
    rel.cReserved = vehicle.cReserved1;
    rel.cFixGps1 = vehicle.cFixGps1;
    rel.cFixGps2 = vehicle.cFixGps2;
    rel.nOnline = vehicle.nOnline;
    rel.nFixGpsValue1 = vehicle.nFixGpsValue1;
    rel.nFixGpsValue2 = vehicle.nFixGpsValue2;
    // The block is copied as raw bytes, so a size change on either side must stop the build.
    static_assert(sizeof(rel.Tail) == sizeof(vehicle.Names));
    std::memcpy(&rel.Tail, &vehicle.Names, sizeof rel.Tail);
    return rel;
}
