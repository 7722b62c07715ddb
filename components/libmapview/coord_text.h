#pragma once
// Degree texts of the geocoder's entry points ("113.934280", "-0.000005"):
// an optional sign, decimal digits with at most one point, nothing else.
#include <string_view>

namespace mapview {

// Parses a plain decimal number; false for anything else (spaces, exponents,
// hex, inf/nan, empty, more than 40 characters).
bool ParseDecimalText(std::wstring_view text, double& value);
bool ParseDecimalText(std::string_view text, double& value);

// A coordinate pair of texts: longitude in -180..180, latitude in -90..90.
// Null texts are refused.
bool ParseCoordinateTexts(const wchar_t* longitude, const wchar_t* latitude, double& lng, double& lat);

} // namespace mapview
