#pragma once
// The vehicle record with its texts converted from UTF-8 to the legacy code
// page, for readers that take the record's texts in that code page.
#include "libdeskbase/deskbase_api.h"

struct _tagGPSDevInfo;

// Copies the 856-byte record, then converts each text field of src into
// the same field of dst, cut at a character boundary to fit its width with
// a terminator. Which fields depends on the device type: the names block of
// a mobile video recorder (type 1), the layout of a fixed video server
// (type 3) or the property texts of a mobile device (type 2).
DESKBASE_API void ChangeDevInfoFromUTF8ToAsic(_tagGPSDevInfo* dst, _tagGPSDevInfo* src);
