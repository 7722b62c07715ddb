#pragma once
// Creating a folder path with all its parents, and filling a rounded
// rectangle.
#include "controls/skin/colorref.h"

#include <string>

#include <wx/gdicmn.h>

class wxDC;

// Creates every folder prefix of path up to each '/' (failures ignored) and,
// unless skipLast is set, the whole path too. 1 when path exists afterwards.
int CreateDirectoryRecursive(const std::wstring& path, bool skipLast);

// Fills rect with colour as a shape with rounded corners of 10 x 10 (the
// navigation pane's selection).
void FillRoundRect(wxDC& dc, const wxRect& rect, COLORREF colour);
