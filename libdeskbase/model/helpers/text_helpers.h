#pragma once
// Small text helpers: stream keys, number lists, marker, network, colour and
// direction texts, and language patterns with numbers. Texts named by a
// number are language texts of that id (empty when the id is missing).
#include "libdeskbase/deskbase_api.h"

#include <string>

class wxItemContainer;

// "device-channel-stream": the key under which the system files a live stream.
DESKBASE_API std::wstring GetVRKey(int device, int channel, int stream);
// Cuts the first 1023 characters of text at any delimiter character (empty
// tokens skipped) and stores each token's decimal value in out, at most max
// of them; out keeps its other elements. Null arguments do nothing.
DESKBASE_API void SplitStringToInt(const wchar_t* text, const wchar_t* delimiters, unsigned long* out, int max);

// Map-marker types 1 to 12; any other type: empty.
DESKBASE_API std::wstring GetMarkerTypeName(int type);
// Appends the empty text (item data -1), then types 2 to 12 with their type
// as item data.
DESKBASE_API void FullComboBoxMarkerType(wxItemContainer& box);
DESKBASE_API std::wstring GetNetWorkStatus(int type);
DESKBASE_API std::wstring GetColorByIndex(int index);
// A six-character RRGGBB text as red + green * 256 + blue * 65536; 0 for
// any other length.
DESKBASE_API int FormatColorString2Int(const std::wstring& text);
DESKBASE_API std::wstring GetRunDir(int flag);
DESKBASE_API std::wstring GetAutoStation(int flag);

// The pattern with every %1 replaced by n ("%d"); the Int2 form also %2 by b.
// A placeholder %2-%9 or %A-%Z beyond the numbers given becomes '?'.
DESKBASE_API std::wstring COMMON_AfxFormatStringInt(const wchar_t* pattern, int n);
DESKBASE_API std::wstring COMMON_AfxFormatStringInt2(const wchar_t* pattern, int a, int b);
