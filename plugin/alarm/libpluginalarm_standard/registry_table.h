#pragma once
// The table of the alarm types the plug-in registers.
#include <cstdint>
#include <span>

struct AlarmTypeRow {
    int16_t startType;
    int16_t endType;       // -1: none
    int32_t textId;        // language id of the name; 0: fixed or empty
    const char16_t* fixed; // fixed name when textId is 0; null: empty
    int8_t slot;           // action item, -1: none
};

// Every registration, in the order PA_Initialize makes them.
std::span<const AlarmTypeRow> AlarmTypeRows();

// Byte offset of a slot's item; 0 for no slot (-1).
int AlarmSlotOffset(int slot);
