#pragma once
// The administrative regions (provinces, cities, districts) with their
// outlines: the tree of provinces and cities the area window shows, the
// operator's selected cities (kept in SelCityID) and the list of selected
// regions. One process-wide instance; the program calls Init after login
// and UnInit at exit.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/mapobj/region_record.h"
#include "libdeskbase/model/regions/region_files.h"
#include "libdeskbase/model/regions/region_views.h"
#include "libdeskbase/settings/static_object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DESKBASE_API CAdministrativeRegion {
public:
    // Where Init takes its data from. Init() fills it from the library's
    // objects: <program folder>AdministrativeRegion/, the user's copy of that
    // folder in the application-data folder, the current language, setting
    // 136 and the map-object store.
    struct Sources {
        std::wstring folder;   // ending in '/'; read only
        // Ending in '/': the selected cities are kept here. SelCityID is read
        // from here first, else from `folder` as the shipped default; empty:
        // the selection is not kept.
        std::wstring selectionFolder;
        std::wstring language; // the region file's name
        bool englishShown = false;
        std::function<void(const _tagAdministrativeRegions&)> mapStore; // gets every region read
    };

    CAdministrativeRegion();
    virtual ~CAdministrativeRegion();
    CAdministrativeRegion(const CAdministrativeRegion&) = delete;
    CAdministrativeRegion& operator=(const CAdministrativeRegion&) = delete;

    // The sources of the library's objects, as Init() takes them.
    static Sources LibrarySources();

    void Init();
    void Init(const Sources& from);
    void UnInit();
    int IsInitSuc() const { return m_nLoaded; }

    // The root "CHINA", its provinces, their cities; tick states from the
    // selected cities.
    void InitTreeCtrlItem(IRegionTreeView* pTree);

    // 0: every city; a city ID; a province ID: its cities. Rewrites SelCityID.
    void AddSelCityID(int nID);
    void DelSelCityID(int nID);
    int IsSelCity(int nID) const;

    // Every region under the value (0, a city or a province) joins or leaves
    // the selected-region list; its new length.
    int AddSelID(int nID);
    int DelSelID(int nID);
    int GetSelIDCount() const { return static_cast<int>(m_selList.size()); }
    // The record at that row of the list, null outside it.
    const _tagAdministrativeRegions* GetSelData(int nIndex) const;
    // Text of a list cell: ID, name, longitude list, latitude list.
    void Getdispinfo(RegionListDispItem* pItem) const;

    // The region's outline lists: 1 with the list, 0 when it has none.
    int GetJingDu(int nID, std::wstring& strText) const;
    int GetWeiDu(int nID, std::wstring& strText) const;
    int GetJingDu(int nID, char* pBuffer, int nSize) const;
    int GetWeiDu(int nID, char* pBuffer, int nSize) const;
    int GetJingDu(int nID, wchar_t* pBuffer, int nSize) const;
    int GetWeiDu(int nID, wchar_t* pBuffer, int nSize) const;

    // The province with that ID, or null.
    const _tagAdministrativeRegions* FindRegion(int nID) const;

private:
    using Record = _tagAdministrativeRegions;
    // A city's group: its own record under its ID (null until read) and its
    // districts.
    using CityGroup = std::map<int32_t, std::unique_ptr<Record>>;

    void ReadRegionFile(const Sources& from);
    void ReadOutlineFile();
    void ReadSelCityFile();
    void WriteSelCityFile() const;

    std::vector<const Record*> Children(int32_t value) const;
    std::vector<const Record*> AllUnder(int32_t value) const;
    void AddGroupRecords(int32_t city, std::vector<const Record*>& out) const;
    std::vector<int32_t> CitiesOf(int32_t value) const;
    std::vector<int32_t> CitiesToSelect(int nID) const;
    void RebuildSelList();
    const char* OutlineList(int nID, bool latitude) const;

    mutable CMutexLock m_provinceLock;
    mutable CMutexLock m_cityLock;
    std::map<int32_t, Record> m_provinces;
    std::map<int32_t, CityGroup> m_cityGroups;
    std::unique_ptr<deskbase::RegionOutlines> m_outlines; // null until read

    std::string m_regionPath;
    std::string m_outlinePath;
    std::string m_selCityPath;        // the user's copy, written
    std::string m_selCityDefaultPath; // the program folder's, read only

    std::set<int32_t> m_selCities;
    // Copies, so the list stays readable whatever happens to the tree.
    std::map<int32_t, Record> m_selRegions;
    std::vector<const Record*> m_selList; // ascending ID
    int m_nLoaded = 0;
};

DESKBASE_STATIC_OBJECT(CAdministrativeRegion);
