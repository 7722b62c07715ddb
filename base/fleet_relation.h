#pragma once
// The relation record of a vehicle's own terminal, built from the vehicle
// record when a sixth-generation server sends no relations: the device takes
// the vehicle's id, number, SIM, counts, capability, type and names block.
#include "base/fleet_records.h"

// Every byte the rule does not name is 0. The channel, input, output and
// extra lists are "1,2,...,n" for the counts of channels (byte 104), inputs
// (byte 232, both lists) and temperature sensors (byte 233).
_tagGPSVehiDevRelation MakeRelationFromVehicle(const _tagGPSDevInfo& vehicle);
