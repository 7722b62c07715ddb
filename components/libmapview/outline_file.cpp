#include "components/libmapview/outline_file.h"

#include "components/libmapview/coord_text.h"
#include "components/libmapview/data_file.h"

#include <limits>

namespace mapview {

namespace {

bool ParseId(std::string_view text, int32_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v == 0 || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseList(std::string_view text, std::vector<double>& values)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view piece = text.substr(pos, comma - pos);
        if (!piece.empty()) {
            double v = 0;
            if (!ParseDecimalText(piece, v))
                return false;
            values.push_back(v);
        }
        pos = comma + 1;
    }
    return true;
}

} // namespace

std::map<int32_t, Outline> ParseOutlineFile(std::string_view bytes)
{
    std::map<int32_t, Outline> outlines;
    size_t pos = 0;
    while (true) {
        const size_t hash = bytes.find('#', pos);
        if (hash == std::string_view::npos)
            break;
        const size_t end = bytes.find('\r', hash + 1);
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
        const std::string_view body = bytes.substr(hash + 1, end - hash - 1);
        const size_t bar1 = body.find('|');
        const size_t bar2 = bar1 == std::string_view::npos ? bar1 : body.find('|', bar1 + 1);
        if (bar2 == std::string_view::npos)
            continue;
        int32_t id = 0;
        std::vector<double> lngs, lats;
        if (!ParseId(body.substr(0, bar1), id) || outlines.count(id) ||
            !ParseList(body.substr(bar1 + 1, bar2 - bar1 - 1), lngs) || !ParseList(body.substr(bar2 + 1), lats) ||
            lngs.size() != lats.size() || lngs.size() < 3)
            continue;
        Outline outline(lngs.size());
        for (size_t i = 0; i < lngs.size(); ++i)
            outline[i] = GeoPoint{lngs[i], lats[i]};
        outlines.emplace(id, std::move(outline));
    }
    return outlines;
}

std::map<int32_t, Outline> ReadOutlineFile(const std::string& path)
{
    std::string bytes;
    if (!ReadDataFile(path, 1, kOutlineFileMaxBytes, bytes))
        return {};
    return ParseOutlineFile(bytes);
}

} // namespace mapview
