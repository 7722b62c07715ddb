// The operator's map objects by marker ID, with heap copies of line lists,
// and the region copies that stand in for marker names.
#include "libdeskbase/model/mapobj/my_map_store.h"

#include "controls/base/code_pages.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/library_reads.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace map_object_store {

constexpr int kRegionKeyBase = 100000;
// It counts the terminator: the longest field converted, the 64-byte description, is read as at
// most 63 bytes.
constexpr int kTextChars = 64; // wide characters a name or description converts into

// Language ids of the kind texts.
constexpr int kLangKindPoint = 69109;
constexpr int kLangKindRectangle = 84125;
constexpr int kLangKindPolygon = 84126;
constexpr int kLangKindLine = 69110;
constexpr int kLangKindCircle = 84124;

// A fixed-width field's text: up to its terminator or its end.
std::string_view BoundedText(const char* field, size_t width) { return {field, strnlen(field, width)}; }

// The copy is one byte longer than the text, so an empty text gives an empty string, not null. A
// line without coordinates therefore still has non-null list pointers.
std::unique_ptr<char[]> HeapCopy(std::string_view text)
{
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Zeroes the field and copies at most width - 1 characters, terminated.
void CopyIntoField(char* field, size_t width, std::string_view text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

std::wstring WidenAscii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// Besides naming the known kinds, this bounds the shift in GetAllMyMapMarkerEx, which tests it
// first: only 1 to 4 and 10 get through.
bool IsListedKind(int kind)
{
    return kind == MAP_MARKER_POINT || kind == MAP_MARKER_RECTANGLE || kind == MAP_MARKER_POLYGON ||
           kind == MAP_MARKER_LINE || kind == MAP_MARKER_CIRCLE;
}

// A kind outside the five known ones gives an empty text, not an error.
std::wstring KindText(int kind)
{
    switch (kind) {
    case MAP_MARKER_POINT: return deskbase::LangText(kLangKindPoint);
    case MAP_MARKER_RECTANGLE: return deskbase::LangText(kLangKindRectangle);
    case MAP_MARKER_POLYGON: return deskbase::LangText(kLangKindPolygon);
    case MAP_MARKER_LINE: return deskbase::LangText(kLangKindLine);
    case MAP_MARKER_CIRCLE: return deskbase::LangText(kLangKindCircle);
    default: return {};
    }
}

} // namespace map_object_store

namespace mos = map_object_store;

// One stored object: the extended marker whose list pointers, for a line,
// point at the owned copies.
struct CVMgrMyMapInfomation::Entry {
    // Its list pointers do not own anything: they must change together with lng and lat, or they
    // would point at freed memory.
    _tagGPSMapMarkerEx ex{};
    std::unique_ptr<char[]> lng;
    std::unique_ptr<char[]> lat;

    void SetLists(std::string_view lngText, std::string_view latText)
    {
        lng = mos::HeapCopy(lngText);
        lat = mos::HeapCopy(latText);
        ex.pJingDu = lng.get();
        ex.pWeiDu = lat.get();
    }
    void DropLists()
    {
        lng.reset();
        lat.reset();
        ex.pJingDu = nullptr;
        ex.pWeiDu = nullptr;
    }
    std::string_view LineLng() const { return ex.pJingDu ? std::string_view(ex.pJingDu) : std::string_view(); }
    std::string_view LineLat() const { return ex.pWeiDu ? std::string_view(ex.pWeiDu) : std::string_view(); }
};

CVMgrMyMapInfomation::CVMgrMyMapInfomation() = default;

CVMgrMyMapInfomation::~CVMgrMyMapInfomation()
{
    DeleteAllMarker();
    CAutoLock lock(&m_lockRegion);
    m_mapRegion.clear();
}

// The caller holds m_lockMarker, and keeps holding it for as long as it uses the entry.
CVMgrMyMapInfomation::Entry* CVMgrMyMapInfomation::FindEntry(int id)
{
    const auto it = m_mapMarker.find(id);
    return it == m_mapMarker.end() ? nullptr : it->second.get();
}

// The caller holds m_lockMarker. An id already stored gets its existing entry back, so a
// replacement rewrites the object in place and a pointer handed out by FindMapMarkerEx then shows
// the new contents.
CVMgrMyMapInfomation::Entry& CVMgrMyMapInfomation::Slot(int id)
{
    std::unique_ptr<Entry>& slot = m_mapMarker[id];
    if (!slot)
        slot = std::make_unique<Entry>();
    return *slot;
}

int CVMgrMyMapInfomation::AddMapMarker(const _tagGPSMapMarker& marker)
{
    CAutoLock lock(&m_lockMarker);
    Entry& entry = Slot(marker.nID);
    entry.ex.marker = marker;
    // The id may have held a line before; without this its old lists would stay attached to the
    // new header.
    entry.DropLists();
    return 1;
}

int CVMgrMyMapInfomation::AddMapPoint(const _tagGPSMapMarker& marker) { return AddMapMarker(marker); }

// The heap copies are as long as the text: a 40-character list takes 41 bytes instead of the
// record's 110000. A list that fills its field without a terminator is kept whole.
int CVMgrMyMapInfomation::AddMapLine(const _tagGPSMapLine& line)
{
    CAutoLock lock(&m_lockMarker);
    Entry& entry = Slot(line.marker.nID);
    entry.ex.marker = line.marker;
    entry.SetLists(mos::BoundedText(line.szJingDu, sizeof line.szJingDu), mos::BoundedText(line.szWeiDu, sizeof line.szWeiDu));
    return 1;
}

int CVMgrMyMapInfomation::AddMapMarkerEx(const _tagGPSMapMarkerEx& marker)
{
    // Copies of the caller's lists are taken before the slot may be
    // rewritten: the caller may hand in the stored object itself.
    const bool isLine = marker.marker.nType == MAP_MARKER_LINE;
    std::unique_ptr<char[]> lng = isLine ? mos::HeapCopy(marker.pJingDu ? marker.pJingDu : "") : nullptr;
    std::unique_ptr<char[]> lat = isLine ? mos::HeapCopy(marker.pWeiDu ? marker.pWeiDu : "") : nullptr;
    // The header is copied for the same reason as the lists: marker may be the very object that
    // the assignment below overwrites.
    const _tagGPSMapMarker header = marker.marker;
    CAutoLock lock(&m_lockMarker);
    Entry& entry = Slot(header.nID);
    entry.ex.marker = header;
    // Moving the copies in frees the lists the slot had. For a kind other than a line both are
    // null, so the pointers set below become null too.
    entry.lng = std::move(lng);
    entry.lat = std::move(lat);
    entry.ex.pJingDu = entry.lng.get();
    entry.ex.pWeiDu = entry.lat.get();
    return 1;
}

// Frees the entry with its lists, which ends the life of a pointer FindMapMarkerEx gave out for
// this id. An unknown id changes nothing.
void CVMgrMyMapInfomation::DelMapMarkerEx(int id)
{
    CAutoLock lock(&m_lockMarker);
    m_mapMarker.erase(id);
}

void CVMgrMyMapInfomation::DeleteAllMarker()
{
    CAutoLock lock(&m_lockMarker);
    m_mapMarker.clear();
}

// Copies only the header, so for a line the lists have to come from FindMapLine. When the id is
// unknown, out is left as it was.
int CVMgrMyMapInfomation::FindMapMarker(int id, _tagGPSMapMarker& out)
{
    CAutoLock lock(&m_lockMarker);
    const Entry* entry = FindEntry(id);
    if (!entry)
        return 0;
    out = entry->ex.marker;
    return 1;
}

// The kind is not checked: the id of a rectangle or a line is found here as well.
int CVMgrMyMapInfomation::FindMapPoint(int id, _tagGPSMapMarker& out) { return FindMapMarker(id, out); }

int CVMgrMyMapInfomation::FindMapLineEx(int id, _tagGPSMapMarker& out) { return FindMapMarker(id, out); }

int CVMgrMyMapInfomation::FindMapLine(int id, _tagGPSMapLine& out)
{
    CAutoLock lock(&m_lockMarker);
    const Entry* entry = FindEntry(id);
    if (!entry)
        return 0;
    MarkerExToLine(entry->ex, out);
    return 1;
}

// Overwrites the whole record. A list is cut to 109999 characters to leave room for its
// terminator. Null pointers, as kinds other than lines have, give empty lists; their coordinates
// are in the copied header.
void CVMgrMyMapInfomation::MarkerExToLine(const _tagGPSMapMarkerEx& marker, _tagGPSMapLine& out)
{
    out.marker = marker.marker;
    mos::CopyIntoField(out.szJingDu, sizeof out.szJingDu, marker.pJingDu ? marker.pJingDu : "");
    mos::CopyIntoField(out.szWeiDu, sizeof out.szWeiDu, marker.pWeiDu ? marker.pWeiDu : "");
}

// Hands out the stored object itself, not a copy, and the lock is released on return. The pointer
// holds until the object is deleted; adding the same id again rewrites what it points at and frees
// its old lists. With out null the call only tells whether the id exists.
int CVMgrMyMapInfomation::FindMapMarkerEx(int id, _tagGPSMapMarkerEx** out)
{
    CAutoLock lock(&m_lockMarker);
    Entry* entry = FindEntry(id);
    if (!entry)
        return 0;
    if (out)
        *out = &entry->ex;
    return 1;
}

// Compares the name's raw bytes, so the caller must pass it in the encoding it was stored in; the
// format flag plays no part. If several objects share the name, the first one met in the map is
// returned. A name longer than the 32-byte field matches nothing.
int CVMgrMyMapInfomation::FindMapMarkerEx(const char* name, _tagGPSMapMarkerEx** out)
{
    if (!name)
        return 0;
    const std::string_view wanted(name);
    CAutoLock lock(&m_lockMarker);
    for (auto& [id, entry] : m_mapMarker) {
        const _tagGPSMapMarker& m = entry->ex.marker;
        if (mos::BoundedText(m.szName, sizeof m.szName) == wanted) {
            if (out)
                *out = &entry->ex;
            return 1;
        }
    }
    return 0;
}

// Takes each kind but points. Lines are included, but by their header alone, without their lists.
void CVMgrMyMapInfomation::GetAllMyMapMarker(_tagGPSMapMarker** out, int& count)
{
    std::vector<_tagGPSMapMarker> items;
    {
        CAutoLock lock(&m_lockMarker);
        for (const auto& [id, entry] : m_mapMarker)
            if (entry->ex.marker.nType != MAP_MARKER_POINT)
                items.push_back(entry->ex.marker);
    }
    // The output array is built from the copies after the lock is released, so other callers do
    // not wait for it.
    deskbase::CopyOutArray(items, out, count);
}

void CVMgrMyMapInfomation::GetAllMyMapPoint(_tagGPSMapMarker** out, int& count)
{
    std::vector<_tagGPSMapMarker> items;
    {
        CAutoLock lock(&m_lockMarker);
        for (const auto& [id, entry] : m_mapMarker)
            if (entry->ex.marker.nType == MAP_MARKER_POINT)
                items.push_back(entry->ex.marker);
    }
    deskbase::CopyOutArray(items, out, count);
}

void CVMgrMyMapInfomation::GetAllMyMapLine(_tagGPSMapLine** out, int& count)
{
    // Line records are large: built straight into the caller's array.
    CAutoLock lock(&m_lockMarker);
    // These point into the store, so the lock stays held until the last record is filled.
    std::vector<const Entry*> lines;
    for (const auto& [id, entry] : m_mapMarker)
        if (entry->ex.marker.nType == MAP_MARKER_LINE)
            lines.push_back(entry.get());
    count = static_cast<int>(lines.size());
    // With out null the call only counts. When there are no lines, *out is not written, so the
    // caller must go by count.
    if (count <= 0 || !out)
        return;
    // One record is 220672 bytes, so 100 lines take about 22 MB in this single block. It comes
    // from calloc and is released with free.
    auto* array = static_cast<_tagGPSMapLine*>(std::calloc(lines.size(), sizeof(_tagGPSMapLine)));
    if (!array) {
        count = 0;
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        MarkerExToLine(lines[i]->ex, array[i]);
    *out = array;
}

// Bit n of excludeMask leaves out kind n: 0x2 drops points (kind 1), 0x400 drops circles (kind
// 10), 0x402 both, and 0 lists all known kinds. An object of an unknown kind is not listed
// whatever the mask.
void CVMgrMyMapInfomation::GetAllMyMapMarkerEx(int** out, int& count, int excludeMask)
{
    std::vector<int> ids;
    {
        CAutoLock lock(&m_lockMarker);
        for (const auto& [id, entry] : m_mapMarker) {
            const int kind = entry->ex.marker.nType;
            if (mos::IsListedKind(kind) && ((static_cast<unsigned>(excludeMask) >> kind) & 1u) == 0)
                ids.push_back(id);
        }
    }
    deskbase::CopyOutArray(ids, out, count);
}

// Takes no lock, so the lookups by id can call it while they hold m_lockMarker. A 32-byte name
// gives at most 31 bytes of text and a 64-byte description at most 63. An empty field or a failed
// conversion gives an empty string.
std::wstring CVMgrMyMapInfomation::FieldToWide(const char* field, size_t width)
{
    // An unterminated field is taken as ending at its last byte.
    const std::string text(mos::BoundedText(field, width - 1));
    wchar_t buffer[mos::kTextChars] = {};
    const int written = std::atomic_ref<int>(m_nFormatUtf8).load() ? Utf8ToWide(text.c_str(), buffer, mos::kTextChars)
                                                                   : AnsiToWide(text.c_str(), buffer, mos::kTextChars);
    return written > 0 ? std::wstring(buffer) : std::wstring();
}

std::wstring CVMgrMyMapInfomation::GetMarkerName(const _tagGPSMapMarker& marker)
{
    return FieldToWide(marker.szName, sizeof marker.szName);
}

std::wstring CVMgrMyMapInfomation::GetMarkerRemark(const _tagGPSMapMarker& marker)
{
    return FieldToWide(marker.szRemark, sizeof marker.szRemark);
}

std::wstring CVMgrMyMapInfomation::GetMarkerType(const _tagGPSMapMarker& marker) { return mos::KindText(marker.nType); }

// A marker is looked for first and a region copy only if no marker has the id, so a marker hides a
// region with the same key. The id of a region is its derived key, not its own number.
std::wstring CVMgrMyMapInfomation::GetMarkerName(int id)
{
    {
        CAutoLock lock(&m_lockMarker);
        if (const Entry* entry = FindEntry(id))
            return GetMarkerName(entry->ex.marker);
    }
    // The two locks are never held together.
    CAutoLock lock(&m_lockRegion);
    const auto it = m_mapRegion.find(id);
    if (it == m_mapRegion.end())
        return {};
    const char16_t* text = it->second.szDispName;
    // The width is in 16-bit units, not bytes, and it bounds the scan below for a name that fills
    // its field without a terminator.
    const size_t width = sizeof it->second.szDispName / sizeof(char16_t);
    size_t length = 0;
    while (length < width && text[length] != u'\0')
        ++length;
    return std::wstring(text, text + length);
}

// Only markers are asked: unlike the name, the description and the kind text have no region copy
// to fall back on, so a region's key gives an empty string.
std::wstring CVMgrMyMapInfomation::GetMarkerRemark(int id)
{
    CAutoLock lock(&m_lockMarker);
    const Entry* entry = FindEntry(id);
    return entry ? GetMarkerRemark(entry->ex.marker) : std::wstring();
}

std::wstring CVMgrMyMapInfomation::GetMarkerType(int id)
{
    CAutoLock lock(&m_lockMarker);
    const Entry* entry = FindEntry(id);
    return entry ? GetMarkerType(entry->ex.marker) : std::wstring();
}

// Gives the marker's coordinate lists as text for the map type now in use, converting them only
// when the coordinate system differs. Returns 0 only for a null marker. It takes no lock: a caller
// passing a stored object must see that it is not replaced or deleted meanwhile.
int CVMgrMyMapInfomation::GetCurMapJingWeiDu(const _tagGPSMapMarkerEx* marker, std::wstring& lng, std::wstring& lat)
{
    if (!marker)
        return 0;
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    const int curMapType = convert->GetCurMapType();
    const int markerMapType = marker->marker.usMapType;
    // Equal source and target mean no conversion; with the same map type on both sides they both
    // stay 0.
    int source = 0;
    int target = 0;
    if (curMapType != markerMapType) {
        target = convert->MapType2MapGPSType(curMapType);
        // Map types 0 and 1 count as system 1, types 2 and 3 as system 2. A marker of another type
        // takes the target's system, so its text is passed on unchanged.
        if (markerMapType == 0 || markerMapType == 1)
            source = 1;
        else if (markerMapType == 2 || markerMapType == 3)
            source = 2;
        else
            source = target;
    }
    std::string lngList;
    std::string latList;
    if (marker->marker.nType == MAP_MARKER_LINE) {
        lngList = marker->pJingDu ? marker->pJingDu : "";
        latList = marker->pWeiDu ? marker->pWeiDu : "";
    } else {
        // These fields may be full to the last byte, so they are read by width; a line's heap
        // lists are terminated.
        lngList = mos::BoundedText(marker->marker.szJingDu, sizeof marker->marker.szJingDu);
        latList = mos::BoundedText(marker->marker.szWeiDu, sizeof marker->marker.szWeiDu);
    }
    if (source == target) {
        lng = mos::WidenAscii(lngList);
        lat = mos::WidenAscii(latList);
    } else {
        convert->ConvertStr(source, lngList.c_str(), latList.c_str(), target, lng, lat);
    }
    return 1;
}

// The key is 100000 less the region's number: region 5 is stored as 99995 and region 100001 as -1.
// FindAdministiveRegion and GetMarkerName expect this key.
int CVMgrMyMapInfomation::AddAdministiveRegion(const _tagAdministrativeRegions& region)
{
    // Computed in 64 bits because the difference can leave the int range: -2147483648 would give
    // 2147583648. Such a region is not stored, yet the result is still 1.
    const int64_t key = int64_t{mos::kRegionKeyBase} - region.nID;
    if (key < INT32_MIN || key > INT32_MAX)
        return 1;
    CAutoLock lock(&m_lockRegion);
    // emplace keeps the region already stored under the key, whereas adding a marker again
    // replaces it.
    m_mapRegion.emplace(static_cast<int>(key), region);
    return 1;
}

int CVMgrMyMapInfomation::FindAdministiveRegion(int key, _tagAdministrativeRegions& out)
{
    CAutoLock lock(&m_lockRegion);
    const auto it = m_mapRegion.find(key);
    if (it == m_mapRegion.end())
        return 0;
    out = it->second;
    return 1;
}

// Stored names and descriptions keep their bytes and are decoded at each read, so a change also
// affects objects added earlier. The flag is atomic because readers do not share a lock with this
// setter.
void CVMgrMyMapInfomation::SetFormatUtf8(int utf8) { std::atomic_ref<int>(m_nFormatUtf8).store(utf8); }

int CVMgrMyMapInfomation::GetFormatUtf8() { return std::atomic_ref<int>(m_nFormatUtf8).load(); }

void CVMgrMyMapInfomation::FillCombox(wxItemContainer*, const char*) {}
void CVMgrMyMapInfomation::FillComboxLine(wxItemContainer*, const char*) {}
void CVMgrMyMapInfomation::FillComboxMarker(wxItemContainer*, const char*) {}
void CVMgrMyMapInfomation::FillComboxPoint(wxItemContainer*, const char*) {}
void CVMgrMyMapInfomation::UpdateMapTab() {}

// Counts objects of every kind; region copies are not included.
size_t CVMgrMyMapInfomation::GetMarkerCount()
{
    CAutoLock lock(&m_lockMarker);
    return m_mapMarker.size();
}
