/*
 * Reads region outlines from text in two stages. ScanOutlineFile checks each record and notes only
 * where its two number lists lie; ParseOutlineFile then parses those pieces again and pairs them
 * into points. The spans are offsets, so they are meaningful only with the same bytes that were
 * scanned.
 */
#include "components/libmapview/outline_file.h"

#include "components/libmapview/coord_text.h"
#include "components/libmapview/data_file.h"

#include <limits>

namespace mapview {

namespace {

bool ParseId(std::string_view text, int32_t& value)
{
    // Ten digits are enough for the largest int32_t and cannot overflow the 64-bit sum, so the
    // range check can wait until after the loop: 2147483648 is read in full and then refused.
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
    // The position may equal the size, which gives one last empty piece after a trailing comma:
    // "1,2," yields 1, 2 and an ignored empty piece. On failure the values read so far stay in the
    // output.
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

std::vector<OutlineSpan> ScanOutlineFile(std::string_view bytes, size_t* damage)
{
    size_t damaged = bytes.find('\0') == std::string_view::npos ? 0 : 1;
    std::vector<OutlineSpan> spans;
    size_t pos = 0;
    while (true) {
        const size_t hash = bytes.find('#', pos);
        if (hash == std::string_view::npos)
            break;
        const size_t end = bytes.find('\r', hash + 1);
        // An unfinished last record ends the scan without counting as damage.
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
        const size_t start = hash + 1;
        const std::string_view body = bytes.substr(start, end - start);
        const size_t bar1 = body.find('|');
        const size_t bar2 = bar1 == std::string_view::npos ? bar1 : body.find('|', bar1 + 1);
        OutlineSpan span;
        std::vector<double> lngs, lats;
        // The order matters: both bars must be known to exist before the substr calls use their
        // positions.
        if (bar2 == std::string_view::npos || body.find('|', bar2 + 1) != std::string_view::npos ||
            !ParseId(body.substr(0, bar1), span.id) || !ParseList(body.substr(bar1 + 1, bar2 - bar1 - 1), lngs) ||
            !ParseList(body.substr(bar2 + 1), lats) || lngs.size() != lats.size()) {
            ++damaged;
            continue;
        }
        // Body offsets become file offsets by adding start. For "#7|1,2,3|4,5,6\r" the bars are at
        // 1 and 7 in the body, so the lists lie at 3 and 9, each 5 long.
        span.lngPos = start + bar1 + 1;
        span.lngLen = bar2 - bar1 - 1;
        span.latPos = start + bar2 + 1;
        span.latLen = body.size() - bar2 - 1;
        spans.push_back(span);
    }
    if (damage)
        *damage = damaged;
    return spans;
}

std::map<int32_t, Outline> ParseOutlineFile(std::string_view bytes)
{
    std::map<int32_t, Outline> outlines;
    for (const OutlineSpan& span : ScanOutlineFile(bytes, nullptr)) {
        std::vector<double> lngs, lats;
        // A record with too few points does not claim its ID, so a later one with the same ID can
        // still be used. The scan has already made sure that both lists have the same length.
        if (outlines.count(span.id) || !ParseList(bytes.substr(span.lngPos, span.lngLen), lngs) ||
            !ParseList(bytes.substr(span.latPos, span.latLen), lats) || lngs.size() < 3)
            continue;
        Outline outline(lngs.size());
        for (size_t i = 0; i < lngs.size(); ++i)
            outline[i] = GeoPoint{lngs[i], lats[i]};
        outlines.emplace(span.id, std::move(outline));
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
