// The read side of the vehicle manager: filtered lists, searches, counters
// and statistics. Every walk holds the lock of the map it walks (the main
// lock shared, so pushes go on beside it) and changes nothing; vehicle lists
// come out in vehicle-number order, each vehicle once.
#include "libdeskbase/model/managers/vehicle_mgr.h"

#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"

#include <cstring>
#include <cwctype>

namespace {

// Visits the nodes of the group and of every group below it, depth first,
// children in ascending id. A group already visited (a cycle in the tree)
// is not entered again, so the walk always ends.
template <class Tree, class Visit>
void WalkSubTree(const Tree& tree, int groupId, Visit&& visit)
{
    std::set<int> visited;
    // An explicit stack instead of recursion, so a deep tree costs heap entries and no call depth.
    std::vector<int> pending{groupId};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        if (!visited.insert(id).second)
            continue;
        // An id without a node, be it the start or a listed child, is skipped together with
        // whatever might lie below it.
        auto node = tree.find(id);
        if (node == tree.end())
            continue;
        visit(node->second);
        // Pushed in reverse because the stack gives back the last id first: children 2 and 5 go on
        // as 5, 2, so 2 and all below it are visited before 5.
        for (auto child = node->second.children.rbegin(); child != node->second.children.rend(); ++child)
            pending.push_back(*child);
    }
}

// Vehicles keyed by their number text; byte-wise order, each vehicle once.
using VehicleByIDNO = std::map<std::string, CVehicleBase*>;

std::vector<CVehicleBase*> ToList(const VehicleByIDNO& sorted)
{
    std::vector<CVehicleBase*> out;
    out.reserve(sorted.size());
    for (const auto& entry : sorted)
        out.push_back(entry.second);
    return out;
}

// emplace leaves an entry that is already there alone, so of two vehicles with the same number the
// first one taken stays. The null test is needed because a std::string must not be built from a
// null pointer.
void TakeVehicle(VehicleByIDNO& sorted, CVehicleBase* vehicle)
{
    const char* idno = vehicle->GetVehicleIDNOForChar();
    sorted.emplace(idno ? idno : "", vehicle);
}

// True only when all three filters are -1. The list methods then skip IsMatchFilter altogether,
// which is more than a shortcut: IsMatchFilter turns some vehicles away even when every mask is
// -1.
bool IsAllFilter(int online, int devType, int arrears) { return online == -1 && devType == -1 && arrears == -1; }

// Takes its text by value, so the caller's string keeps its case. Works one wchar_t at a time by
// the rules of the current C locale.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// needle is already lower-cased; an empty needle is in every field.
bool Contains(const std::wstring& field, const std::wstring& needle)
{
    return Lower(field).find(needle) != std::wstring::npos;
}

bool IsOnline(CVehicleBase* vehicle) { return vehicle->GetDevInt(VEHI_INT_ONLINE) != 0; }

// Counts as an alarm only when IsDiskAlarm returns non-zero and also fills in a text.
bool HasDiskAlarm(CVehicleBase* vehicle)
{
    std::wstring text;
    return vehicle->IsDiskAlarm(text) != 0 && !text.empty();
}

} // namespace

// Each filter is a bit mask and a vehicle must pass all three. Example: online 0x10 with devType
// 0x101 takes offline vehicles of type 1 or 2, provided their cost state shares a bit with
// arrears.
int CVehicleBaseMgr::IsMatchFilter(CVehicleBase* vehicle, int online, int devType, int arrears)
{
    if (!vehicle)
        return 0;
    const bool isOnline = vehicle->GetDevInt(VEHI_INT_ONLINE) != 0;
    // 0x1 asks for online vehicles and 0x10 for offline ones; 0x11 or -1 takes both, 0 takes none.
    if (!((isOnline && (online & 0x1)) || (!isOnline && (online & 0x10))))
        return 0;
    int typeBit = 0;
    // The mask bits do not follow the order of the type numbers: type 2 is 0x100 and type 3 is
    // 0x10. A type outside 1 to 4 fails here whatever the mask.
    switch (vehicle->GetDevInt(VEHI_INT_DEV_TYPE)) {
    case 1: typeBit = 0x1; break;
    case 2: typeBit = 0x100; break;
    case 3: typeBit = 0x10; break;
    case 4: typeBit = 0x1000; break;
    default: return 0;
    }
    if (!(devType & typeBit))
        return 0;
    // A cost state of 0 shares no bit with any mask, so such a vehicle fails even for -1.
    if (!(arrears & vehicle->GetDevInt(VEHI_INT_COST_STATE)))
        return 0;
    return 1;
}

std::vector<CVehicleBase*> CVehicleBaseMgr::GetAllDevMap(int limit, int online, int devType, int arrears)
{
    const bool all = IsAllFilter(online, devType, arrears);
    std::vector<CVehicleBase*> out;
    CSharedAutoLock lock(m_lock);
    // The number index holds each vehicle once under its own number, in
    // byte-wise order: already the list's order, nothing to sort.
    out.reserve(m_mapByIDNO.size());
    for (const auto& entry : m_mapByIDNO) {
        CVehicleBase* vehicle = entry.second;
        if (vehicle && (all || IsMatchFilter(vehicle, online, devType, arrears)))
            out.push_back(vehicle);
        // A limit of 0 or less means no limit. Since the walk runs in number order, a limited list
        // holds the lowest matching numbers.
        if (limit > 0 && static_cast<int>(out.size()) >= limit)
            break;
    }
    return out;
}

std::vector<CVehicleBase*> CVehicleBaseMgr::GetGroupDev(int groupId, int online, int devType, int arrears)
{
    const bool all = IsAllFilter(online, devType, arrears);
    // Goes through the map so that the result is in number order, whatever order the node keeps
    // its vehicles in.
    VehicleByIDNO sorted;
    CAutoLock lock(&m_groupTreeLock);
    auto node = m_groupTree.find(groupId);
    if (node == m_groupTree.end())
        return {};
    for (const auto& entry : node->second.vehicles)
        if (entry.second && (all || IsMatchFilter(entry.second, online, devType, arrears)))
            TakeVehicle(sorted, entry.second);
    return ToList(sorted);
}

// Like GetGroupDev, but over the whole subtree. One map collects from all nodes, so a vehicle met
// in two of them is listed once and the order runs across groups. An unknown group gives an empty
// list.
std::vector<CVehicleBase*> CVehicleBaseMgr::GetGroupAllDev(int groupId, int online, int devType, int arrears)
{
    const bool all = IsAllFilter(online, devType, arrears);
    VehicleByIDNO sorted;
    CAutoLock lock(&m_groupTreeLock);
    WalkSubTree(m_groupTree, groupId, [&](const GroupNode& node) {
        for (const auto& entry : node.vehicles)
            if (entry.second && (all || IsMatchFilter(entry.second, online, devType, arrears)))
                TakeVehicle(sorted, entry.second);
    });
    return ToList(sorted);
}

std::vector<CDevGroup*> CVehicleBaseMgr::GetGroup()
{
    std::vector<CDevGroup*> out;
    CSharedAutoLock lock(m_lock);
    out.reserve(m_mapGroup.size());
    for (const auto& entry : m_mapGroup)
        out.push_back(entry.second);
    return out;
}

// A vehicle is taken when any one field contains the text, ignoring case: the name of its own
// group, then the four strings below. The first hit ends the checks for that vehicle.
std::vector<CVehicleBase*> CVehicleBaseMgr::SearchDevice(const std::wstring& text, int limit)
{
    const std::wstring needle = Lower(text);
    VehicleByIDNO sorted;
    CSharedAutoLock lock(m_lock);
    for (const auto& entry : m_mapByIDNO) {
        CVehicleBase* vehicle = entry.second;
        if (!vehicle)
            continue;
        bool take = false;
        auto group = m_mapGroup.find(vehicle->GetDevInt(VEHI_INT_GROUP_ID));
        if (group != m_mapGroup.end() && group->second)
            take = Contains(group->second->GetGroupName(), needle);
        for (int index : {VEHI_STR_TEXT_E, VEHI_STR_MAIN_SIM, VEHI_STR_DEV_IDNO_LIST, VEHI_STR_TEXT_F}) {
            if (take)
                break;
            take = Contains(vehicle->GetDevStr(index), needle);
        }
        if (take) {
            TakeVehicle(sorted, vehicle);
            if (limit > 0 && static_cast<int>(sorted.size()) >= limit)
                break;
        }
    }
    return ToList(sorted);
}

// Unlike the single-text search, the filters are joined by "and": each non-empty one must match,
// and an empty one is passed over. With all five empty every vehicle is taken, up to the limit.
std::vector<CVehicleBase*> CVehicleBaseMgr::SearchDevice(const std::wstring& a, const std::wstring& b,
                                                         const std::wstring& c, const std::wstring& d,
                                                         const std::wstring& e, int limit)
{
    const std::wstring sim = Lower(a), textF = Lower(b), textE = Lower(c), devices = Lower(d), textE2 = Lower(e);
    VehicleByIDNO sorted;
    CSharedAutoLock lock(m_lock);
    for (const auto& entry : m_mapByIDNO) {
        CVehicleBase* vehicle = entry.second;
        if (!vehicle)
            continue;
        // Free text E, failing that the name of the vehicle's company group.
        auto textOrCompany = [&](const std::wstring& needle) {
            if (Contains(vehicle->GetDevStr(VEHI_STR_TEXT_E), needle))
                return true;
            // Runs under the shared hold on m_lock taken above. The text is compared with the
            // company group here, whereas the single-text search looks at the vehicle's direct
            // group.
            CDevGroup* company = FindCompanyGroupLocked(vehicle->GetDevInt(VEHI_INT_GROUP_ID));
            return company && Contains(company->GetGroupName(), needle);
        };
        const bool take = (sim.empty() || Contains(vehicle->GetDevStr(VEHI_STR_MAIN_SIM), sim)) &&
                          (textF.empty() || Contains(vehicle->GetDevStr(VEHI_STR_TEXT_F), textF)) &&
                          (textE.empty() || textOrCompany(textE)) &&
                          (devices.empty() || Contains(vehicle->GetDevStr(VEHI_STR_DEV_IDNO_LIST), devices)) &&
                          (textE2.empty() || textOrCompany(textE2));
        if (take)
            TakeVehicle(sorted, vehicle);
        if (limit > 0 && static_cast<int>(sorted.size()) >= limit)
            break;
    }
    return ToList(sorted);
}

std::vector<_tagGPSDeviceIDNO> CVehicleBaseMgr::GetAllDev()
{
    std::vector<_tagGPSDeviceIDNO> out;
    CSharedAutoLock lock(m_lock);
    out.reserve(m_mapByIDNO.size());
    for (const auto& entry : m_mapByIDNO) {
        if (!entry.second)
            continue;
        const _tagGPSDevInfo info = entry.second->CopyDeviceInfo();
        _tagGPSDeviceIDNO item{};
        static_assert(sizeof(item) == sizeof(info.szName));
        // The name field may fill all 32 bytes without a terminator.
        std::memcpy(&item, info.szName, sizeof(item) - 1);
        // The copy stops one byte short to leave room for this terminator, so a 32-byte name comes
        // out as its first 31 bytes.
        reinterpret_cast<char*>(&item)[sizeof(item) - 1] = '\0';
        out.push_back(item);
    }
    return out;
}

// Kinds: 1 all, 2 online, 3 offline, 4 lost, 5 disk alarm, 6 entries of the device index; others
// give 0. Kinds 4 and 5 do not look at the online state, so they can differ from the figures of
// GetStaticsInfoEx.
int CVehicleBaseMgr::GetCount(int kind)
{
    if (kind == 6) {
        // Kind 6 returns from this block, so m_devIndexLock and m_lock are not held together here.
        CAutoLock lock(&m_devIndexLock);
        return static_cast<int>(m_mapDevIDNO.size());
    }
    if (kind < 1 || kind > 5)
        return 0;
    CSharedAutoLock lock(m_lock);
    if (kind == 1)
        return static_cast<int>(m_mapByIDNO.size());
    int count = 0;
    for (const auto& entry : m_mapByIDNO) {
        CVehicleBase* vehicle = entry.second;
        if (!vehicle)
            continue;
        switch (kind) {
        case 2: count += IsOnline(vehicle) ? 1 : 0; break;
        case 3: count += IsOnline(vehicle) ? 0 : 1; break;
        case 4: count += vehicle->GetDevInt(VEHI_INT_LOST) != 0 ? 1 : 0; break;
        case 5: count += HasDiskAlarm(vehicle) ? 1 : 0; break;
        default: break;
        }
    }
    return count;
}

// Kinds: 1 the group's own vehicles, 2 those of its subtree, 3 and 4 the same two but online only.
// Other kinds and unknown groups give 0.
int CVehicleBaseMgr::GetCount(int groupId, int kind)
{
    if (kind < 1 || kind > 4)
        return 0;
    CAutoLock lock(&m_groupTreeLock);
    if (m_groupTree.find(groupId) == m_groupTree.end())
        return 0;
    const bool onlineOnly = kind == 3 || kind == 4;
    const bool subTree = kind == 2 || kind == 4;
    auto countNode = [&](const GroupNode& node) {
        if (!onlineOnly)
            return static_cast<int>(node.vehicles.size());
        int n = 0;
        for (const auto& entry : node.vehicles)
            n += entry.second && IsOnline(entry.second) ? 1 : 0;
        return n;
    };
    if (!subTree)
        return countNode(m_groupTree.find(groupId)->second);
    int count = 0;
    // Adds up node by node without comparing vehicles across nodes, unlike GetGroupAllDev, which
    // merges by number.
    WalkSubTree(m_groupTree, groupId, [&](const GroupNode& node) { count += countNode(node); });
    return count;
}

// Online and lost exclude each other, and disk alarms are looked at for online vehicles only.
// Example: of 10 vehicles with 6 online and 1 of the others lost, the remaining 3 appear in total
// alone.
void CVehicleBaseMgr::GetStaticsInfoEx(int& total, int& online, int& lost, int& diskAlarm, int& kind1, int& kind2)
{
    total = online = lost = diskAlarm = kind1 = kind2 = 0;
    // Read once before the lock is taken. Below level 6 both kind counters stay 0.
    const bool countKinds = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel >= 6;
    CSharedAutoLock lock(m_lock);
    for (const auto& entry : m_mapByIDNO) {
        CVehicleBase* vehicle = entry.second;
        if (!vehicle)
            continue;
        ++total;
        if (IsOnline(vehicle)) {
            ++online;
            if (HasDiskAlarm(vehicle))
                ++diskAlarm;
        } else if (vehicle->GetDevInt(VEHI_INT_LOST) != 0) {
            ++lost;
        }
        // Independent of the online state: an offline vehicle is counted here too, and a state
        // other than 1 or 2 adds to neither.
        if (countKinds) {
            const int state = vehicle->GetDevInt(VEHI_INT_V7_STATE);
            if (state == 1)
                ++kind1;
            else if (state == 2)
                ++kind2;
        }
    }
}
