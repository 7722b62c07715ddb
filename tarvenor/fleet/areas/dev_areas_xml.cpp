// dev_areas.xml: collecting the chosen areas, printing and saving the file.
#include "tarvenor/fleet/areas/dev_areas_xml.h"

#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"

#include <tinyxml.h>

#include <cstring>

namespace {

// TinyXML's InsertEndChild stores a clone of the node it is given, so the local child and text may
// go out of scope on return.
void DevAreasTextChild(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

// Reads a fixed-width field that may fill its whole width without a terminating zero: strnlen
// stops at width, so four letters in a field of four give all four and no byte beyond.
std::string DevAreasField(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

} // namespace

std::vector<std::string> CDevAreasXml::SplitPieces(std::string_view list)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        // For "1,2," the commas at 1 and 3 give "1" and "2", then start is 4, no comma is left and
        // the empty rest becomes the third piece.
        const size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(list.substr(start));
            return pieces;
        }
        pieces.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string CDevAreasXml::Print(const std::vector<Area>& areas)
{
    TiXmlDocument document;
    TiXmlElement root("Areas");
    for (const Area& area : areas) {
        TiXmlElement poly("RpPoly_s");
        DevAreasTextChild(poly, "name", area.name);
        DevAreasTextChild(poly, "id", std::to_string(area.id));
        // From attr to ostime the values are the same for every area; the name, the id and the
        // points are what the store supplies.
        DevAreasTextChild(poly, "attr", "0");
        DevAreasTextChild(poly, "btime", "0,0,0,0,0,0");
        DevAreasTextChild(poly, "etime", "0,0,0,0,0,0");
        DevAreasTextChild(poly, "maxspd", "80");
        DevAreasTextChild(poly, "ostime", "30");
        const std::vector<std::string> lat = SplitPieces(area.latitudes);
        const std::vector<std::string> lng = SplitPieces(area.longitudes);
        DevAreasTextChild(poly, "num", std::to_string(lat.size()));
        // Bounded by both lists, so a latitude without a longitude, or the reverse, writes no
        // point and neither index runs past its vector.
        for (size_t k = 0; k < lat.size() && k < lng.size(); ++k) {
            TiXmlElement point("RpPoint_s");
            DevAreasTextChild(point, "Lat", lat[k]);
            DevAreasTextChild(point, "Long", lng[k]);
            // Inserted after both children are in, because the tree takes a copy and later changes
            // to point would not reach it. The same holds for poly in root and for root in the
            // document.
            poly.InsertEndChild(point);
        }
        root.InsertEndChild(poly);
    }
    document.InsertEndChild(root);
    // The file is read on Windows-born terminals: CR LF, as a text-mode write gave.
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    document.Accept(&printer);
    return printer.Str();
}

std::vector<CDevAreasXml::Area> CDevAreasXml::Collect(CVMgrMyMapInfomation& store, const std::vector<int>& ids)
{
    std::vector<Area> areas;
    for (int id : ids) {
        _tagGPSMapMarkerEx* marker = nullptr;
        // An id whose marker is gone is passed over, so the result can be shorter than ids and its
        // positions need not match.
        if (!store.FindMapMarkerEx(id, &marker) || !marker)
            continue;
        Area area;
        // The texts are copied into strings, so an Area stays valid whatever later happens to the
        // marker in the store.
        area.name = DevAreasField(marker->marker.szName, sizeof(marker->marker.szName));
        area.id = marker->marker.nID;
        // A line keeps its long lists beside the header.
        area.latitudes = marker->pWeiDu ? std::string(marker->pWeiDu)
                                        : DevAreasField(marker->marker.szWeiDu, sizeof(marker->marker.szWeiDu));
        area.longitudes = marker->pJingDu ? std::string(marker->pJingDu)
                                          : DevAreasField(marker->marker.szJingDu, sizeof(marker->marker.szJingDu));
        areas.push_back(std::move(area));
    }
    return areas;
}

std::string CDevAreasXml::DefaultPath()
{
    return platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetUserAppDataPath()) + "/dev_areas.xml";
}

CDevAreasXml::WriteResult CDevAreasXml::Write(CVMgrMyMapInfomation& store, const std::vector<int>& ids,
                                              const std::string& path)
{
    // Returns before anything is printed, so a file from an earlier run stays as it was.
    if (ids.empty())
        return WriteResult::NothingChecked;
    const std::vector<Area> areas = Collect(store, ids);
    // Saved even when areas is empty, which replaces an earlier file by the bare root. The empty
    // case is then reported ahead of the save's outcome, so NothingFound says nothing about
    // whether the save worked.
    const bool saved = platform::ini::WriteFileAtomically(path, Print(areas));
    if (areas.empty())
        return WriteResult::NothingFound;
    return saved ? WriteResult::Written : WriteResult::SaveFailed;
}
