// wifi_areas.xml printed from an arbitrary marker record and read back by
// TinyXML with white space kept: one "RpPoly_s" whose "num" is the latitude
// count after the rectangle rule, one point per pair, and every text back
// byte for byte (a text of white space alone reads back empty, and a text
// holding "&#x" is taken by the printer as a character reference).
#include "tarvenor/devices/files/wifi_area_document.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The input's zero bytes split it into name, latitudes and longitudes; each
// fills its record field, unterminated when it is as long as the field.
_tagGPSMapMarker WifiFuzzMarker(const uint8_t* data, size_t size)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(data[i]));
    }
    fields.resize(3);
    _tagGPSMapMarker marker{};
    marker.nID = static_cast<int32_t>(size) - 64;
    marker.nType = MAP_MARKER_POLYGON;
    std::memcpy(marker.szName, fields[0].data(), std::min(fields[0].size(), sizeof marker.szName));
    std::memcpy(marker.szWeiDu, fields[1].data(), std::min(fields[1].size(), sizeof marker.szWeiDu));
    std::memcpy(marker.szJingDu, fields[2].data(), std::min(fields[2].size(), sizeof marker.szJingDu));
    return marker;
}

std::string WifiFuzzRead(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        std::abort();
    const char* text = child->GetText();
    return text ? text : "";
}

void WifiFuzzExpect(const std::string& read, const std::string& written)
{
    if (written.find("&#x") != std::string::npos)
        return;
    const bool blank = written.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
    if (read != (blank ? std::string() : written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const _tagGPSMapMarker marker = WifiFuzzMarker(data, size);
    const wifi_area::Area area = wifi_area::AreaOf(marker);
    if (area.name.size() > sizeof marker.szName || area.latitudes.size() > sizeof marker.szWeiDu ||
        area.longitudes.size() > sizeof marker.szJingDu)
        std::abort();
    const std::string printed = wifi_area::PrintDocument({area});
    if (printed.find('\r') != std::string::npos)
        std::abort();

    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(printed.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error() || !document.RootElement() || document.RootElement()->ValueStr() != "Areas")
        std::abort();
    const TiXmlElement* poly = document.RootElement()->FirstChildElement("RpPoly_s");
    if (!poly || poly->NextSiblingElement("RpPoly_s"))
        std::abort();
    WifiFuzzExpect(WifiFuzzRead(poly, "name"), area.name);
    WifiFuzzExpect(WifiFuzzRead(poly, "id"), std::to_string(area.id));
    WifiFuzzExpect(WifiFuzzRead(poly, "attr"), "2048");
    std::vector<std::string> lat, lng;
    wifi_area::AreaPoints(area, lat, lng);
    WifiFuzzExpect(WifiFuzzRead(poly, "num"), std::to_string(lat.size()));
    size_t k = 0;
    for (const TiXmlElement* point = poly->FirstChildElement("RpPoint_s"); point;
         point = point->NextSiblingElement("RpPoint_s"), ++k) {
        if (k >= lat.size() || k >= lng.size())
            std::abort();
        WifiFuzzExpect(WifiFuzzRead(point, "Lat"), lat[k]);
        WifiFuzzExpect(WifiFuzzRead(point, "Long"), lng[k]);
    }
    if (k != std::min(lat.size(), lng.size()))
        std::abort();
    return 0;
}
