#pragma once
// WM_NOTIFY and the head of every notification record a control sends to its
// parent: the system's message number and common codes, shared by the lists
// and the trees. The record is handed by pointer in lParam of a Send on the
// main thread, so it is valid only during the call.
#include <cstdint>

class wxWindow;

constexpr uint32_t WM_NOTIFY = 0x004E;

// Codes common to every control.
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int NM_CUSTOMDRAW = -12;
constexpr int NM_HOVER = -13;

struct NMHDR {
    wxWindow* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
};
