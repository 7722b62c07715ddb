#pragma once
// Position, time and unit texts of the position record. Plain functions
// without state; speed and distance follow setting 31 (speed unit), headings
// setting 102, coordinate texts setting 147. Texts named by a language id
// come from the library's language table.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <string>

// Position.
DESKBASE_API int IsValidGPS(const _tagGPSVehicleGps& gps);
DESKBASE_API int IsValidLastGPS(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring GetLang(const int& value); // value / 1e6 with "%lf"
DESKBASE_API std::wstring GetLat(const int& value);
DESKBASE_API std::wstring GetLang(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring GetLat(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring GetLangType(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring GetLatType(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatGPSToStr(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatGPSToStrEx(const _tagGPSVehicleGps& gps);
DESKBASE_API int FormatStrToInt(const wchar_t* text);

// Direction.
DESKBASE_API int GetGpsDirection(int heading);
DESKBASE_API std::wstring FormatGpsDirection(int heading);
DESKBASE_API std::wstring FormatDirection2String(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatGpsSpeedAndDirection(const _tagGPSVehicleGps& gps);

// Speed, distance and other values.
DESKBASE_API std::wstring FomatSpeedToString(float kmh);
DESKBASE_API std::wstring FormatSpeed2String(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatLiCheng2String(double km, int withUnit);
DESKBASE_API std::wstring FormatLiCheng2String(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatHeight2String(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatSatellites2String(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormaCountPeopeleString(const _tagGPSVehicleGps& gps);
DESKBASE_API std::wstring FormatYouliang2String(const unsigned int& value);
DESKBASE_API std::wstring FormatOBD2String(const _tagGPSVehicleGps& gps);
DESKBASE_API int IsValidDistance(double distance, long seconds);

// Time.
DESKBASE_API SYSTEMTIME Vonvert2SystemTime(const _tagGPSTime& time);
DESKBASE_API std::wstring FormatGpsTime(const _tagGPSTime& time);
DESKBASE_API std::wstring FormatSystemTime(SYSTEMTIME& time);
DESKBASE_API std::wstring FormatSystemTimeEx(SYSTEMTIME& time, int mode);
DESKBASE_API int CompareData(const unsigned int& a, const unsigned int& b);
DESKBASE_API int CompareGPSTimeEx(const _tagGPSTime& a, const _tagGPSTime& b);
DESKBASE_API std::wstring FormatSecond(int seconds);
DESKBASE_API std::wstring FormatSecondEx(unsigned int seconds, const wchar_t* unit = nullptr);
