// The Wi-Fi area document.
#include "tarvenor/devices/files/wifi_area_document.h"

#include "tarvenor/devices/files/x_putil.h"

#include <tinyxml.h>

#include <cstring>
#include <utility>

namespace wifi_area {
namespace {

// The record's fields are fixed arrays; the width bounds the read when a field is full and has no
// terminator.
std::string WifiFieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// TinyXML's InsertEndChild stores a copy, so the text must go into child before child goes into
// parent; later changes to child would be lost.
void WifiTextChild(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

} // namespace

Area AreaOf(const _tagGPSMapMarker& marker)
{
    Area area;
    area.name = WifiFieldText(marker.szName, sizeof marker.szName);
    area.id = marker.nID;
    // Both coordinate lists stay comma-separated text here; AreaPoints splits them.
    area.latitudes = WifiFieldText(marker.szWeiDu, sizeof marker.szWeiDu);
    area.longitudes = WifiFieldText(marker.szJingDu, sizeof marker.szJingDu);
    return area;
}

// Turns two opposite corners into four, walking round the outline: latitudes 10,20 and longitudes
// 30,40 give (10,30), (10,40), (20,40), (20,30). Lists of other lengths are left as they are.
void ExpandRectangle(std::vector<std::string>& latitudes, std::vector<std::string>& longitudes)
{
    if (latitudes.size() != 2 || longitudes.size() != 2)
        return;
    // std::string compares as unsigned bytes: text order, not numeric order.
    if (latitudes[1] < latitudes[0])
        std::swap(latitudes[0], latitudes[1]);
    if (longitudes[1] < longitudes[0])
        std::swap(longitudes[0], longitudes[1]);
    const std::string a1 = latitudes[0], a2 = latitudes[1];
    const std::string o1 = longitudes[0], o2 = longitudes[1];
    latitudes = {a1, a1, a2, a2};
    longitudes = {o1, o2, o2, o1};
}

void AreaPoints(const Area& area, std::vector<std::string>& latitudes, std::vector<std::string>& longitudes)
{
    // PrintDocument passes the same two vectors for each area, so the previous area's points must
    // go first.
    latitudes.clear();
    longitudes.clear();
    xPUtil::Split(area.latitudes, ",", latitudes);
    xPUtil::Split(area.longitudes, ",", longitudes);
    ExpandRectangle(latitudes, longitudes);
}

std::string PrintDocument(const std::vector<Area>& areas)
{
    TiXmlDocument document;
    TiXmlElement root("Areas");
    std::vector<std::string> latitudes, longitudes;
    for (const Area& area : areas) {
        TiXmlElement poly("RpPoly_s");
        WifiTextChild(poly, "name", area.name);
        WifiTextChild(poly, "id", xPUtil::Int64ToString(area.id));
        WifiTextChild(poly, "attr", kAreaAttr);
        AreaPoints(area, latitudes, longitudes);
        // Counted after the expansion, so a rectangle stored as two corners reports 4.
        WifiTextChild(poly, "num", std::to_string(latitudes.size()));
        for (size_t i = 0; i < latitudes.size() && i < longitudes.size(); ++i) {
            TiXmlElement point("RpPoint_s");
            WifiTextChild(point, "Lat", latitudes[i]);
            WifiTextChild(point, "Long", longitudes[i]);
            poly.InsertEndChild(point);
        }
        // Inserted only once its points are in, because the root takes a copy; the root joins the
        // document last for the same reason. With no areas the document still has its root
        // element.
        root.InsertEndChild(poly);
    }
    document.InsertEndChild(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

} // namespace wifi_area
