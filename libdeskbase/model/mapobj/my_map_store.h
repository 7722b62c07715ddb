#pragma once
// The operator's own map objects (points, markers, areas, circles, lines)
// keyed by marker ID, and a copy of every administrative region so that a
// region can be named wherever a marker is. One process-wide object.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/mapobj/region_record.h"
#include "libdeskbase/settings/static_object.h"

#include <map>
#include <memory>
#include <string>

class wxItemContainer;

class DESKBASE_API CVMgrMyMapInfomation {
public:
    CVMgrMyMapInfomation();
    virtual ~CVMgrMyMapInfomation();
    CVMgrMyMapInfomation(const CVMgrMyMapInfomation&) = delete;
    CVMgrMyMapInfomation& operator=(const CVMgrMyMapInfomation&) = delete;

    // Add or replace by ID; always 1. A marker or point drops any lists the
    // ID held; a line (and an extended marker of kind 4) keeps copies of its
    // lists.
    int AddMapMarker(const _tagGPSMapMarker& marker);
    int AddMapPoint(const _tagGPSMapMarker& marker);
    int AddMapLine(const _tagGPSMapLine& line);
    int AddMapMarkerEx(const _tagGPSMapMarkerEx& marker);
    void DelMapMarkerEx(int id);
    void DeleteAllMarker();

    // 1 with the 672-byte header copied; 0 (output untouched) when absent.
    int FindMapMarker(int id, _tagGPSMapMarker& out);
    int FindMapPoint(int id, _tagGPSMapMarker& out);
    int FindMapLineEx(int id, _tagGPSMapMarker& out);
    // 1 with the header and both lists (cut at 109999 characters).
    int FindMapLine(int id, _tagGPSMapLine& out);
    void MarkerExToLine(const _tagGPSMapMarkerEx& marker, _tagGPSMapLine& out);
    // 1 and a pointer into the store, valid until that object is replaced or
    // deleted; by name: the lowest ID whose name equals the text exactly.
    int FindMapMarkerEx(int id, _tagGPSMapMarkerEx** out);
    int FindMapMarkerEx(const char* name, _tagGPSMapMarkerEx** out);

    // Arrays released with LIBCOMMON_Release; count first, the array only
    // when the count is above 0 and out is not null. Ascending ID.
    void GetAllMyMapMarker(_tagGPSMapMarker** out, int& count); // kinds other than 1
    void GetAllMyMapPoint(_tagGPSMapMarker** out, int& count);  // kind 1
    void GetAllMyMapLine(_tagGPSMapLine** out, int& count);     // kind 4
    // IDs of kinds 1, 2, 3, 4 and 10 whose bit in `excludeMask` is clear.
    void GetAllMyMapMarkerEx(int** out, int& count, int excludeMask);

    // An ID no object has: the name is the region's display text for the
    // key, remark and type are empty.
    std::wstring GetMarkerName(int id);
    std::wstring GetMarkerRemark(int id);
    std::wstring GetMarkerType(int id);
    std::wstring GetMarkerName(const _tagGPSMapMarker& marker);
    std::wstring GetMarkerRemark(const _tagGPSMapMarker& marker);
    std::wstring GetMarkerType(const _tagGPSMapMarker& marker);

    // 0 for null; else 1 with the lists in the current map's system.
    int GetCurMapJingWeiDu(const _tagGPSMapMarkerEx* marker, std::wstring& lng, std::wstring& lat);

    // Regions stand under 100000 minus their ID; the first one per key stays.
    int AddAdministiveRegion(const _tagAdministrativeRegions& region);
    int FindAdministiveRegion(int key, _tagAdministrativeRegions& out);

    void SetFormatUtf8(int utf8);
    int GetFormatUtf8();

    // Kept for callers; they fill nothing.
    void FillCombox(wxItemContainer* combo, const char* text);
    void FillComboxLine(wxItemContainer* combo, const char* text);
    void FillComboxMarker(wxItemContainer* combo, const char* text);
    void FillComboxPoint(wxItemContainer* combo, const char* text);
    void UpdateMapTab();

    // Objects held (for tests).
    size_t GetMarkerCount();

private:
    struct Entry;
    Entry* FindEntry(int id); // under m_lockMarker
    Entry& Slot(int id);      // under m_lockMarker; created when missing
    std::wstring FieldToWide(const char* field, size_t width);

    CMutexLock m_lockMarker;
    std::map<int, std::unique_ptr<Entry>> m_mapMarker;
    CMutexLock m_lockRegion;
    std::map<int, _tagAdministrativeRegions> m_mapRegion;
    int m_nFormatUtf8 = 0;
};

DESKBASE_STATIC_OBJECT(CVMgrMyMapInfomation);
