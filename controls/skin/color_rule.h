#pragma once
// The colour files' value rule: "red,green,blue" as decimal numbers.
#include "controls/skin/colorref.h"

#include <string>

// Splits at commas; each piece is a decimal number (leading blanks, a fraction
// cut toward zero, no digits = 0); at most three pieces count, missing ones are 0;
// each channel keeps the low 8 bits of its number. "" gives 0.
COLORREF ParseColorValue(const std::string& value);

// The default written the way the files hold it: "%d,%d,%d" of red, green, blue.
std::string FormatColorValue(COLORREF color);
