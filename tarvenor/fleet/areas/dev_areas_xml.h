#pragma once
// The file dev_areas.xml that the area upload sends to terminals: the chosen
// map areas, printed by TinyXML with CR LF line ends, no declaration and no
// byte-order mark, written whole into the per-user folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CVMgrMyMapInfomation;

class CDevAreasXml {
public:
    // One area as the file holds it; texts are the store's bytes unchanged.
    struct Area {
        std::string name;
        int32_t id = 0;
        std::string latitudes;  // "," separated
        std::string longitudes;
    };

    enum class WriteResult {
        NothingChecked, // no id given: no file touched
        NothingFound,   // no id had an extended marker: the empty root was saved
        SaveFailed,     // areas found, but the file could not be saved
        Written,
    };

    // The pieces of a coordinate list: split at every comma, the text after
    // the last comma always a piece (an empty list is one empty piece).
    static std::vector<std::string> SplitPieces(std::string_view list);

    // The document's bytes: <Areas /> for no area.
    static std::string Print(const std::vector<Area>& areas);

    // The extended markers of the ids, in their order; ids without one are
    // left out.
    static std::vector<Area> Collect(CVMgrMyMapInfomation& store, const std::vector<int>& ids);

    // The per-user folder followed by "/dev_areas.xml".
    static std::string DefaultPath();

    // Collects and saves (atomically) to path. Only Written means the file
    // now holds the areas: any other result must not start an upload.
    static WriteResult Write(CVMgrMyMapInfomation& store, const std::vector<int>& ids, const std::string& path);
};
