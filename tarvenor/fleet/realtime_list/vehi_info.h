#pragma once
// One row of the real-time vehicle list, as the list's row pool hands it out.
// Rows are read and written under the list's row lock only; outside it the
// list hands out copies.
#include <cstdint>

struct _tagVehiInfo {
    int nVehiID = 0;          // vehicle property 1
    long lMapEntry = 0;       // the map pane's entry (sub-command 2); 0 while not on the map
    int nReady = 0;           // 1 once the row was refreshed
    int8_t cStateClass[7] = {}; // this row's part of each of the seven counters (0 or 1)
    int nHasRunning = 0;      // the refresh found a running record; the record is read from the model
    int nImageClass = 0;      // map image class at the last refresh
    uint64_t uSerial = 0;     // which use of the pooled record this is
};
