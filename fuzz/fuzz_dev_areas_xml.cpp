// dev_areas.xml printed from arbitrary marker texts and read back by TinyXML
// with white space kept: every name and coordinate piece comes back byte for
// byte (a text of white space alone reads back empty: the reader drops blank
// text), with "num" the latitude count and one point per pair of pieces.
#include "tarvenor/fleet/areas/dev_areas_xml.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Texts in the store are C strings: the input's zero bytes split it into
// name, latitude list and longitude list.
std::vector<std::string> Fields(const uint8_t* data, size_t size)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(data[i]));
    }
    fields.resize(3);
    return fields;
}

bool Blank(const std::string& text)
{
    // The reader's white space: isspace() in the C locale.
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

std::string ReadText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        std::abort();
    const char* text = child->GetText();
    return text ? text : "";
}

void Expect(const std::string& read, const std::string& written)
{
    if (read != (Blank(written) ? std::string() : written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> fields = Fields(data, size);
    CDevAreasXml::Area area;
    area.name = fields[0];
    area.id = static_cast<int32_t>(size);
    area.latitudes = fields[1];
    area.longitudes = fields[2];
    const std::string printed = CDevAreasXml::Print({area});
    if (printed.find('\n') != printed.find("\r\n") + 1)
        std::abort();

    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(printed.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error())
        std::abort();
    const TiXmlElement* poly = document.RootElement() ? document.RootElement()->FirstChildElement("RpPoly_s") : nullptr;
    Expect(ReadText(poly, "name"), area.name);
    Expect(ReadText(poly, "id"), std::to_string(area.id));
    const std::vector<std::string> lat = CDevAreasXml::SplitPieces(area.latitudes);
    const std::vector<std::string> lng = CDevAreasXml::SplitPieces(area.longitudes);
    Expect(ReadText(poly, "num"), std::to_string(lat.size()));
    size_t k = 0;
    for (const TiXmlElement* point = poly->FirstChildElement("RpPoint_s"); point;
         point = point->NextSiblingElement("RpPoint_s"), ++k) {
        if (k >= lat.size() || k >= lng.size())
            std::abort();
        Expect(ReadText(point, "Lat"), lat[k]);
        Expect(ReadText(point, "Long"), lng[k]);
    }
    if (k != std::min(lat.size(), lng.size()))
        std::abort();
    return 0;
}
