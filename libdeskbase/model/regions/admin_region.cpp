// The administrative regions: loading, tree, selections, outline lists.
#include "libdeskbase/model/regions/admin_region.h"

#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>

namespace {

// Loads region records, outline lists and the operator's chosen cities, then serves them to a
// tree, a selection list and coordinate queries. Init reads the records first, because each chosen
// city is expanded through AllUnder into copies in m_selRegions, which m_selList indexes by row.
// An ID's range decides its meaning: 0 is the whole country, values up to kLastCityRegionId are
// cities, larger ones provinces. The two locks cover the province map and the city groups only;
// selections and outlines are used without one.
bool RegionLanguageIs(const std::wstring& a, const wchar_t* b)
{
    const size_t n = std::wcslen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// Copies wide text into a buffer of `size` characters: at most size - 1 and
// a terminator.
void RegionCopyToWide(const std::wstring& text, wchar_t* buffer, int size)
{
    // Size 0 must stop here: size - 1 would turn into a huge size_t and the limit below would
    // vanish.
    if (!buffer || size <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = L'\0';
}

} // namespace

CAdministrativeRegion::CAdministrativeRegion() = default;

CAdministrativeRegion::~CAdministrativeRegion() = default;

CAdministrativeRegion::Sources CAdministrativeRegion::LibrarySources()
{
    Sources from;
    const CMgrConfig* folders = CStaticObject<CMgrConfig>::GetInstance();
    from.folder = folders->GetAppPath() + L"AdministrativeRegion/";
    from.selectionFolder = folders->GetUserCopyPath(L"AdministrativeRegion/");
    from.language = CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile();
    from.englishShown = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_ADMINISTRATIVEREGION_SHOW) != 0;
    // Called once for each record read, so the map-object store gets its own copy of provinces,
    // cities and districts alike.
    from.mapStore = [](const _tagAdministrativeRegions& region) {
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->AddAdministiveRegion(region);
    };
    return from;
}

void CAdministrativeRegion::Init() { Init(LibrarySources()); }

void CAdministrativeRegion::Init(const Sources& from)
{
    // Only a complete load sets the flag, so a call after a partial one reads the files again.
    if (m_nLoaded)
        return;
    // Region data exist for these languages only; the name is then also a
    // plain file name.
    const bool hasData = RegionLanguageIs(from.language, L"chinese") ||
                         RegionLanguageIs(from.language, L"chinese traditional") ||
                         (RegionLanguageIs(from.language, L"english") && from.englishShown);
    if (!hasData)
        return;
    const std::string folder = platform::WideToUtf8(from.folder);
    m_regionPath = folder + platform::WideToUtf8(from.language);
    m_outlinePath = folder + "LatitudeAndLongitude";
    m_selCityDefaultPath = folder + "SelCityID";
    // An empty path means the user has no folder: reading then falls back to the default file and
    // writing is skipped.
    m_selCityPath = from.selectionFolder.empty() ? std::string()
                                                 : platform::WideToUtf8(from.selectionFolder) + "SelCityID";

    ReadRegionFile(from);
    bool regionsRead = false;
    {
        // The one place that holds both locks, provinces before cities; code that needs both must
        // keep this order.
        CAutoLock provinces(&m_provinceLock);
        CAutoLock cities(&m_cityLock);
        regionsRead = !m_provinces.empty() || !m_cityGroups.empty();
    }
    if (regionsRead)
        ReadOutlineFile();
    ReadSelCityFile();
    // Records without outlines stay usable for the tree and the selection, but do not count as
    // loaded.
    if (regionsRead && m_outlines && !m_outlines->index.empty())
        m_nLoaded = 1;
}

void CAdministrativeRegion::ReadRegionFile(const Sources& from)
{
    for (const Record& record : deskbase::ReadRegionRecords(m_regionPath)) {
        const int32_t parent = record.nParentID;
        if (deskbase::IsProvinceParent(parent)) {
            CAutoLock lock(&m_provinceLock);
            // The first record of a repeated province ID stays; emplace ignores later ones.
            m_provinces.emplace(record.nID, record);
        } else {
            CAutoLock lock(&m_cityLock);
            // A district files under its city, a city under its own ID.
            const int32_t city = deskbase::IsDistrictParent(parent) ? parent : record.nID;
            // The group holds the city and its districts by ID. District 7 with parent 5 goes to
            // group 5, and so does city 5 itself, whichever record comes first.
            CityGroup& group = m_cityGroups[city];
            // The null entry means readers of a group must test the pointer before use; it stays
            // null if the city's record never comes.
            if (deskbase::IsDistrictParent(parent) && !group.count(city))
                group[city] = nullptr; // the city's entry, until its record comes
            if (deskbase::IsDistrictParent(parent))
                group.emplace(record.nID, std::make_unique<Record>(record)); // a repeated one is dropped
            else
                group[city] = std::make_unique<Record>(record);
        }
        if (from.mapStore)
            from.mapStore(record);
    }
}

void CAdministrativeRegion::ReadOutlineFile()
{
    auto outlines = std::make_unique<deskbase::RegionOutlines>(deskbase::ReadRegionOutlines(m_outlinePath));
    // An empty index leaves m_outlines as it was, normally null, and coordinate queries then
    // return 0.
    if (outlines->index.empty())
        return;
    m_outlines = std::move(outlines);
}

void CAdministrativeRegion::ReadSelCityFile()
{
    // The user's choice once made, else the one shipped with the program.
    std::error_code ec;
    // The user's file counts as soon as it exists, whatever it lists. With the error code, a
    // failed check gives false instead of throwing, and the default file is read.
    const bool chosen = !m_selCityPath.empty() && std::filesystem::exists(m_selCityPath, ec);
    m_selCities = deskbase::ReadSelectedCities(chosen ? m_selCityPath : m_selCityDefaultPath);
    // AddSelID changes only the region selection, not m_selCities, so this loop may call it while
    // iterating.
    for (int32_t city : m_selCities)
        AddSelID(city);
}

void CAdministrativeRegion::WriteSelCityFile() const
{
    if (m_selCityPath.empty())
        return;
    // Never into the program folder: the user's folder, made when missing.
    std::error_code ec;
    // The error code keeps a failed creation from throwing; the write is tried regardless.
    std::filesystem::create_directories(std::filesystem::path(m_selCityPath).parent_path(), ec);
    deskbase::WriteSelectedCities(m_selCityPath, m_selCities); // on failure the choice stays in memory
}

// Ends the life of the pointers handed out by Children, FindRegion, GetSelData and OutlineList, so
// callers must drop them first.
void CAdministrativeRegion::UnInit()
{
    {
        CAutoLock lock(&m_provinceLock);
        m_provinces.clear();
    }
    {
        CAutoLock lock(&m_cityLock);
        m_cityGroups.clear();
    }
    m_outlines.reset();
    // Nothing stays that claims loaded data: a later Init loads afresh
    // instead of answering loaded with no regions.
    m_selCities.clear();
    m_selRegions.clear();
    m_selList.clear();
    m_nLoaded = 0;
}

// Returns provinces for 0, a province's cities for a province ID, and for a city ID the whole
// group, the city included. The pointers outlast the lock and hold only until UnInit or a reload
// replaces the record.
std::vector<const CAdministrativeRegion::Record*> CAdministrativeRegion::Children(int32_t value) const
{
    std::vector<const Record*> out;
    if (value == 0) {
        CAutoLock lock(&m_provinceLock);
        for (const auto& [id, record] : m_provinces)
            out.push_back(&record);
    } else if (value <= deskbase::kLastCityRegionId) {
        AddGroupRecords(value, out);
    } else {
        CAutoLock lock(&m_cityLock);
        for (const auto& [city, group] : m_cityGroups) {
            // Only the group's own city is tested against the province. A group whose city record
            // is still null is passed over, so its districts are reached by city ID but not
            // through the province.
            const auto own = group.find(city);
            if (own != group.end() && own->second && own->second->nParentID == value)
                out.push_back(own->second.get());
        }
    }
    return out;
}

void CAdministrativeRegion::AddGroupRecords(int32_t city, std::vector<const Record*>& out) const
{
    CAutoLock lock(&m_cityLock);
    const auto group = m_cityGroups.find(city);
    if (group == m_cityGroups.end())
        return;
    for (const auto& [id, record] : group->second)
        if (record)
            out.push_back(record.get());
}

// Collects cities and districts but not the province records themselves. For province 100001 with
// city 5 and districts 7 and 8 the result is 5, 7, 8; a negative value gives an empty list.
std::vector<const CAdministrativeRegion::Record*> CAdministrativeRegion::AllUnder(int32_t value) const
{
    std::vector<const Record*> out;
    if (value == 0) {
        // The IDs are copied out so that the province lock is free again before the calls below
        // take the city lock.
        std::vector<int32_t> provinces;
        {
            CAutoLock lock(&m_provinceLock);
            for (const auto& [id, record] : m_provinces)
                provinces.push_back(id);
        }
        for (int32_t province : provinces) {
            const std::vector<const Record*> under = AllUnder(province); // IDs are never 0
            out.insert(out.end(), under.begin(), under.end());
        }
    } else if (value > 0 && value <= deskbase::kLastCityRegionId) {
        AddGroupRecords(value, out);
    } else if (value > deskbase::kLastCityRegionId) {
        // The groups of the cities under it; a city's own group is taken as
        // it is, never searched again, so no parent chain can loop.
        for (int32_t city : CitiesOf(value))
            AddGroupRecords(city, out);
    }
    return out;
}

// Meant for province IDs: with a city ID, Children would return its districts too.
std::vector<int32_t> CAdministrativeRegion::CitiesOf(int32_t value) const
{
    std::vector<int32_t> cities;
    for (const Record* city : Children(value))
        cities.push_back(city->nID);
    return cities;
}

void CAdministrativeRegion::InitTreeCtrlItem(IRegionTreeView* pTree)
{
    if (!pTree)
        return;
    const IRegionTreeView::Item root = pTree->InsertItem(L"CHINA", 0, 0);
    size_t fullProvinces = 0;
    size_t selectedCities = 0;
    const std::vector<const Record*> provinces = Children(0);
    for (const Record* province : provinces) {
        const IRegionTreeView::Item item =
            pTree->InsertItem(platform::Utf16ToWide(province->szName), root, province->nID);
        // Decides the province's mark: with three cities, 3 selected is checked, 1 or 2 partial,
        // and 0 leaves the state unset.
        size_t selected = 0;
        const std::vector<const Record*> cities = Children(province->nID);
        for (const Record* city : cities) {
            const IRegionTreeView::Item child = pTree->InsertItem(platform::Utf16ToWide(city->szName), item, city->nID);
            if (IsSelCity(city->nID)) {
                pTree->SetStateImage(child, IRegionTreeView::kStateChecked);
                ++selected;
            }
        }
        selectedCities += selected;
        // A province without cities has nothing ticked.
        if (!cities.empty() && selected == cities.size()) {
            pTree->SetStateImage(item, IRegionTreeView::kStateChecked);
            ++fullProvinces;
        } else if (selected > 0) {
            pTree->SetStateImage(item, IRegionTreeView::kStatePartial);
        }
    }
    // The root is checked only when every province is full. A province without cities never is, so
    // its presence keeps the root at partial at best.
    if (!provinces.empty() && fullProvinces == provinces.size())
        pTree->SetStateImage(root, IRegionTreeView::kStateChecked);
    else if (selectedCities > 0)
        pTree->SetStateImage(root, IRegionTreeView::kStatePartial);
    pTree->Expand(root);
}

// A city ID is returned without looking it up, so it can be chosen or dropped even when no record
// exists. Negative IDs give nothing.
std::vector<int32_t> CAdministrativeRegion::CitiesToSelect(int nID) const
{
    if (nID > 0 && nID <= deskbase::kLastCityRegionId)
        return {nID};
    std::vector<int32_t> cities;
    if (nID == 0) {
        for (const Record* province : Children(0)) {
            const std::vector<int32_t> of = CitiesOf(province->nID);
            cities.insert(cities.end(), of.begin(), of.end());
        }
    } else if (nID > deskbase::kLastCityRegionId) {
        cities = CitiesOf(nID);
    }
    return cities;
}

// Changes the chosen cities and their file only; the region list behind GetSelData follows
// AddSelID and DelSelID.
void CAdministrativeRegion::AddSelCityID(int nID)
{
    for (int32_t city : CitiesToSelect(nID))
        m_selCities.insert(city);
    WriteSelCityFile();
}

void CAdministrativeRegion::DelSelCityID(int nID)
{
    for (int32_t city : CitiesToSelect(nID))
        m_selCities.erase(city);
    WriteSelCityFile();
}

// Matches city IDs only, since AddSelCityID stores a province as its cities.
int CAdministrativeRegion::IsSelCity(int nID) const { return m_selCities.count(nID) ? 1 : 0; }

// Returns the size of the whole selection, not the number added. If 7 is already selected and its
// city brings 5, 7 and 8, the result is 3.
int CAdministrativeRegion::AddSelID(int nID)
{
    for (const Record* record : AllUnder(nID))
        m_selRegions.emplace(record->nID, *record);
    RebuildSelList();
    return GetSelIDCount();
}

// The regions to remove are found through the loaded records, so this needs the region data still
// in place.
int CAdministrativeRegion::DelSelID(int nID)
{
    for (const Record* record : AllUnder(nID))
        m_selRegions.erase(record->nID);
    // Must follow the erase, since m_selList still points at the removed records until it is
    // rebuilt.
    RebuildSelList();
    return GetSelIDCount();
}

// Rows come in ascending region ID. The pointers lead into m_selRegions, whose map nodes stay put
// when others are added, so only removal makes one invalid.
void CAdministrativeRegion::RebuildSelList()
{
    m_selList.clear();
    m_selList.reserve(m_selRegions.size());
    for (const auto& [id, record] : m_selRegions)
        m_selList.push_back(&record);
}

// An index outside the list gives null. The pointer holds until that region is deselected or
// UnInit runs.
const _tagAdministrativeRegions* CAdministrativeRegion::GetSelData(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_selList.size())
        return nullptr;
    return m_selList[static_cast<size_t>(nIndex)];
}

void CAdministrativeRegion::Getdispinfo(RegionListDispItem* pItem) const
{
    if (!pItem || !(pItem->mask & RegionListDispItem::kText))
        return;
    const Record* record = GetSelData(pItem->item);
    if (!record || !pItem->pszText || pItem->cchTextMax <= 0)
        return;
    // Columns are ID, name, longitude list and latitude list. A region without an outline leaves
    // the text buffer as it came.
    switch (pItem->subItem) {
    case 0:
        RegionCopyToWide(std::to_wstring(record->nID), pItem->pszText, pItem->cchTextMax);
        break;
    case 1:
        RegionCopyToWide(platform::Utf16ToWide(record->szName), pItem->pszText, pItem->cchTextMax);
        break;
    case 2:
        GetJingDu(record->nID, pItem->pszText, pItem->cchTextMax);
        break;
    case 3:
        GetWeiDu(record->nID, pItem->pszText, pItem->cchTextMax);
        break;
    default:
        break;
    }
}

// Null covers both no outlines loaded and no entry for the ID; the getters turn it into 0. The
// text belongs to m_outlines and is not to be released.
const char* CAdministrativeRegion::OutlineList(int nID, bool latitude) const
{
    if (!m_outlines)
        return nullptr;
    const auto entry = m_outlines->index.find(nID);
    if (entry == m_outlines->index.end())
        return nullptr;
    return m_outlines->ListAt(latitude ? entry->second.lat : entry->second.lng);
}

// On 0 the output text keeps its former value.
int CAdministrativeRegion::GetJingDu(int nID, std::wstring& strText) const
{
    const char* list = OutlineList(nID, false);
    if (!list)
        return 0;
    strText = platform::AnsiToWide(list);
    return 1;
}

int CAdministrativeRegion::GetWeiDu(int nID, std::wstring& strText) const
{
    const char* list = OutlineList(nID, true);
    if (!list)
        return 0;
    strText = platform::AnsiToWide(list);
    return 1;
}

namespace {

int CopyOutlineNarrow(const char* list, char* buffer, int size)
{
    if (!list || !buffer || size <= 0)
        return 0;
    // A long list is cut without notice and still returns 1: size 8 takes 7 characters and the
    // terminator, so the last coordinate may be incomplete.
    const size_t n = std::min(std::strlen(list), static_cast<size_t>(size - 1));
    std::memcpy(buffer, list, n);
    buffer[n] = '\0';
    return 1;
}

int CopyOutlineWide(const char* list, wchar_t* buffer, int size)
{
    if (!list || !buffer || size <= 0)
        return 0;
    // Converted before cutting, so the size counts wide characters, not bytes.
    RegionCopyToWide(platform::AnsiToWide(list), buffer, size);
    return 1;
}

} // namespace

int CAdministrativeRegion::GetJingDu(int nID, char* pBuffer, int nSize) const
{
    return CopyOutlineNarrow(OutlineList(nID, false), pBuffer, nSize);
}

int CAdministrativeRegion::GetWeiDu(int nID, char* pBuffer, int nSize) const
{
    return CopyOutlineNarrow(OutlineList(nID, true), pBuffer, nSize);
}

int CAdministrativeRegion::GetJingDu(int nID, wchar_t* pBuffer, int nSize) const
{
    return CopyOutlineWide(OutlineList(nID, false), pBuffer, nSize);
}

int CAdministrativeRegion::GetWeiDu(int nID, wchar_t* pBuffer, int nSize) const
{
    return CopyOutlineWide(OutlineList(nID, true), pBuffer, nSize);
}

// Searches provinces only; a city or district ID gives null even when its record is loaded.
const _tagAdministrativeRegions* CAdministrativeRegion::FindRegion(int nID) const
{
    CAutoLock lock(&m_provinceLock);
    const auto found = m_provinces.find(nID);
    return found == m_provinces.end() ? nullptr : &found->second;
}
