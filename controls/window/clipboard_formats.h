#pragma once
// Named drag and clipboard formats: each name gets one number for the life
// of the process (from 0xC000, as the system numbers them), and a number
// gives the toolkit format that drag sources and drop targets exchange.
#include <cstdint>

#include <wx/dataobj.h>

// The same name always answers the same number; 0 for an empty name. Any thread.
uint32_t RegisterClipboardFormat(const char* name);

// The toolkit format of a registered number, as the device tree drags it.
wxDataFormat ClipboardDataFormat(uint32_t format);
