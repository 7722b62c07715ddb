#include "libdeskbase/model/managers/vehicle_mgr.h"

#include "base/debug_print.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_group.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/device/factory_vehicle.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

std::string VehicleKeyOf(CVehicleBase* vehicle)
{
    const char* idno = vehicle->GetVehicleIDNOForChar();
    return idno ? std::string(idno) : std::string();
}

std::string DeviceKeyOf(CDevBase* dev) { return std::string(dev->IDNOView()); }

// A device number of a pushed record: at most its 32 bytes.
std::string RecordDevKey(const _GPSVehicleState& rec)
{
    const size_t len = strnlen(rec.szDevIDNO, sizeof(rec.szDevIDNO));
    return std::string(rec.szDevIDNO, len);
}

bool SameChannels(CVehicleBase* held, CVehicleBase* incoming)
{
    const int count = held->GetChnCount();
    if (count != incoming->GetChnCount())
        return false;
    for (int i = 0; i < count; ++i)
        if (held->GetChnName(static_cast<unsigned>(i)) != incoming->GetChnName(static_cast<unsigned>(i)))
            return false;
    return true;
}

} // namespace

CVehicleBaseMgr::CVehicleBaseMgr() { deskbase::SetDevVehicleLink(this); }

CVehicleBaseMgr::~CVehicleBaseMgr()
{
    if (deskbase::GetDevVehicleLink() == this)
        deskbase::SetDevVehicleLink(nullptr);
    {
        CExclusiveAutoLock lock(m_lock);
        for (const auto& [key, vehicle] : m_mapByIDNO)
            delete vehicle;
        m_mapByIDNO.clear();
        m_mapByID.clear();
        {
            CAutoLock index(&m_devIndexLock);
            m_mapDevIDNO.clear();
            m_mapDevID.clear();
        }
        {
            CAutoLock set(&m_vehicleSetLock);
            m_setVehicle.clear();
        }
        {
            CAutoLock tree(&m_groupTreeLock);
            m_groupTree.clear();
        }
        for (auto& [id, group] : m_mapGroup)
            delete group;
        m_mapGroup.clear();
    }
}

// ---------------------------------------------------------------- update

void CVehicleBaseMgr::UpdateVehiInfo(CVehicleBase* const* vehicles, int nVehicles, CDevGroup* const* groups,
                                     int nGroups)
{
    CVehiChangeRecorder& changes = deskbase::ChangeRecorder();
    changes.Reset();

    // Groups: incoming by id, the first of equal ids wins.
    std::map<int, CDevGroup*> inGroups;
    for (int i = 0; groups && i < nGroups; ++i) {
        CDevGroup* g = groups[i];
        if (g)
            inGroups.emplace(g->GetGroupInfo()->nID, g);
    }
    {
        CExclusiveAutoLock lock(m_lock);
        RecordGroupChanges(inGroups);
        // First every record, unlinking the groups that change parent; then
        // the links, so that groups trading places in one update are checked
        // for cycles against their new parents only.
        std::vector<std::pair<int, int>> links; // group, parent
        for (const auto& [id, in] : inGroups) {
            const _tagGPSDEVGroup* rec = in->GetGroupInfo();
            auto it = m_mapGroup.find(id);
            if (it == m_mapGroup.end()) {
                CDevGroup* g = new (std::nothrow) CDevGroup();
                if (!g)
                    continue;
                g->SetGroupInfo(rec);
                m_mapGroup.emplace(id, g);
                links.emplace_back(id, rec->nParentID);
                continue;
            }
            CDevGroup* held = it->second;
            const int oldParent = held->GetGroupInfo()->nParentID;
            if (oldParent == rec->nParentID) {
                held->SetGroupInfo(rec);
                // A link refused earlier (it closed a cycle) is tried again.
                if (oldParent > 0 && !IsLinked(id, oldParent))
                    links.emplace_back(id, oldParent);
                continue;
            }
            {
                CAutoLock tree(&m_groupTreeLock);
                auto node = m_groupTree.find(oldParent);
                if (node != m_groupTree.end())
                    node->second.children.erase(id);
            }
            held->SetGroupInfo(rec);
            links.emplace_back(id, rec->nParentID);
        }
        for (const auto& [id, parent] : links)
            EnterGroupTree(id, parent);
        for (auto it = m_mapGroup.begin(); it != m_mapGroup.end();) {
            if (inGroups.count(it->first)) {
                ++it;
                continue;
            }
            delete it->second;
            it = m_mapGroup.erase(it);
        }
    }

    // Vehicles: incoming by id, the first of equal ids wins.
    std::map<int, CVehicleBase*> inVehicles;
    for (int i = 0; vehicles && i < nVehicles; ++i) {
        CVehicleBase* v = vehicles[i];
        if (v)
            inVehicles.emplace(v->GetID(), v);
    }
    CExclusiveAutoLock lock(m_lock);
    m_nDuplicates = 0;
    const bool record = changes.GetStatus() == CHANGE_STATUS_COMPLETE;
    if (record)
        RecordVehicleChanges(inVehicles);

    // Removals, in number order.
    std::vector<CVehicleBase*> removed;
    for (const auto& [key, held] : m_mapByIDNO)
        if (!inVehicles.count(held->GetID()))
            removed.push_back(held);
    RemoveVehicles(removed);

    // Additions are gathered and merged into the indexes in one pass.
    std::vector<std::pair<int, CVehicleBase*>> added;
    for (const auto& [id, in] : inVehicles) {
        CVehicleBase* held = m_mapByID.Find(id);
        if (!held) {
            if (CVehicleBase* copy = AddVehicleCopy(in)) {
                added.emplace_back(id, copy);
                if (record)
                    changes.Add(CHANGE_VEHICLE | CHANGE_ADDED, id);
            }
            continue;
        }
        UpdateHeldVehicle(held, in);
    }
    std::vector<std::pair<std::string, CVehicleBase*>> byNumber(m_addedByIDNO.begin(), m_addedByIDNO.end());
    m_addedByIDNO.clear();
    m_mapByIDNO.Merge(std::move(byNumber));
    std::vector<const CVehicleBase*> live;
    live.reserve(added.size());
    for (const auto& [id, vehicle] : added)
        live.push_back(vehicle);
    m_mapByID.Merge(std::move(added));
    {
        CAutoLock set(&m_vehicleSetLock);
        m_setVehicle.Merge(std::move(live));
    }
    RebuildDeviceIndexes();
}

bool CVehicleBaseMgr::GetChangeInfo(std::vector<_tagChangeInfo_S>& records)
{
    return deskbase::ChangeRecorder().Get(records);
}

int CVehicleBaseMgr::GetDuplicateCount()
{
    CSharedAutoLock lock(m_lock);
    return m_nDuplicates;
}

// Group part of the change list, before the held groups change.
void CVehicleBaseMgr::RecordGroupChanges(const std::map<int, CDevGroup*>& incoming)
{
    CVehiChangeRecorder& changes = deskbase::ChangeRecorder();
    if (m_mapGroup.empty()) {
        changes.SetStatus(CHANGE_STATUS_FIRST);
        return;
    }
    changes.SetStatus(CHANGE_STATUS_COMPLETE);
    for (const auto& [id, held] : m_mapGroup) {
        auto in = incoming.find(id);
        if (in == incoming.end()) {
            changes.SetStatus(CHANGE_STATUS_GROUP_GONE);
            return;
        }
        if (in->second->GetGroupInfo()->nParentID != held->GetGroupInfo()->nParentID) {
            changes.SetStatus(CHANGE_STATUS_GROUP_MOVED);
            return;
        }
    }
    for (const auto& [id, in] : incoming) {
        auto held = m_mapGroup.find(id);
        if (held == m_mapGroup.end()) {
            if (!m_mapGroup.count(in->GetGroupInfo()->nParentID)) {
                changes.SetStatus(CHANGE_STATUS_GROUP_MOVED);
                return;
            }
            changes.Add(CHANGE_GROUP | CHANGE_ADDED, id);
        } else if (held->second->GetGroupName() != in->GetGroupName()) {
            changes.Add(CHANGE_GROUP | CHANGE_NAME, id);
        }
    }
}

// Vehicle removals and changes, before the held vehicles change. Additions
// are recorded as they are made, so a skipped vehicle gets no record.
void CVehicleBaseMgr::RecordVehicleChanges(const std::map<int, CVehicleBase*>& incoming)
{
    CVehiChangeRecorder& changes = deskbase::ChangeRecorder();
    for (const auto& [id, held] : m_mapByID) {
        auto in = incoming.find(id);
        if (in == incoming.end()) {
            changes.Add(CHANGE_VEHICLE | CHANGE_REMOVED, id);
            continue;
        }
        uint32_t flags = CHANGE_VEHICLE;
        if (held->GetTreeLabel() != in->second->GetTreeLabel())
            flags |= CHANGE_NAME;
        if (!SameChannels(held, in->second))
            flags |= CHANGE_CHANNEL;
        if (held->GetGroup() != in->second->GetGroup())
            flags |= CHANGE_GROUP_ID;
        if (flags != CHANGE_VEHICLE)
            changes.Add(flags, id);
    }
}

// Links a group under its parent. A link that would close a cycle (the
// parent is the group itself or below it) is refused: the group then stays
// unlinked, so every walk down the tree ends. A group has at most one
// parent link.
void CVehicleBaseMgr::EnterGroupTree(int groupId, int parentId)
{
    CAutoLock tree(&m_groupTreeLock);
    // Only a node entered before can hang under some parent.
    const bool known = m_groupTree.count(groupId) != 0;
    m_groupTree[groupId];
    if (parentId <= 0)
        return;
    if (IsBelowLocked(parentId, groupId)) {
        DebugPrint("CVehicleBaseMgr: group %d under %d would close a cycle, left unlinked", groupId, parentId);
        return;
    }
    if (known)
        for (auto& [id, node] : m_groupTree)
            if (id != parentId)
                node.children.erase(groupId);
    m_groupTree[parentId].children.insert(groupId);
}

bool CVehicleBaseMgr::IsLinked(int groupId, int parentId)
{
    CAutoLock tree(&m_groupTreeLock);
    auto node = m_groupTree.find(parentId);
    return node != m_groupTree.end() && node->second.children.count(groupId) != 0;
}

// True when `id` is `top` or a group below it (group-tree lock held).
bool CVehicleBaseMgr::IsBelowLocked(int id, int top) const
{
    std::vector<int> pending{top};
    std::set<int> seen;
    while (!pending.empty()) {
        const int cur = pending.back();
        pending.pop_back();
        if (cur == id)
            return true;
        if (!seen.insert(cur).second)
            continue;
        auto node = m_groupTree.find(cur);
        if (node != m_groupTree.end())
            pending.insert(pending.end(), node->second.children.begin(), node->second.children.end());
    }
    return false;
}

// The node a vehicle is filed under: the one of its group id, or, when its
// group id changed since it was filed and nobody told the manager, the one
// that holds it. A vehicle is in one node at most. Group-tree lock held.
CVehicleBaseMgr::GroupNode* CVehicleBaseMgr::FiledNodeLocked(CVehicleBase* vehicle, int id, int group,
                                                              int* filedGroup)
{
    auto holds = [&](GroupNode& node) {
        return node.vehicles.Find(id) == vehicle;
    };
    if (auto node = m_groupTree.find(group); node != m_groupTree.end() && holds(node->second)) {
        if (filedGroup)
            *filedGroup = group;
        return &node->second;
    }
    for (auto& [nodeId, node] : m_groupTree)
        if (holds(node)) {
            if (filedGroup)
                *filedGroup = nodeId;
            return &node;
        }
    return nullptr;
}

// Takes the vehicle out of the node it is filed under, wherever its group id
// points by now.
void CVehicleBaseMgr::RemoveFromGroupNode(CVehicleBase* vehicle)
{
    const int id = vehicle->GetID();
    CAutoLock tree(&m_groupTreeLock);
    if (GroupNode* node = FiledNodeLocked(vehicle, id, vehicle->GetGroup(), nullptr))
        node->vehicles.Erase(id);
}

// Files the vehicle under the node of its group (node created if there is none).
void CVehicleBaseMgr::AddToGroupNode(CVehicleBase* vehicle)
{
    const int group = vehicle->GetGroup();
    const int id = vehicle->GetID();
    CAutoLock tree(&m_groupTreeLock);
    m_groupTree[group].vehicles.Set(id, vehicle);
}

// The vehicle's group id is read under the group-tree lock, so that of two
// threads changing it the later one files it last, under its final group.
void CVehicleBaseMgr::FollowGroup(CVehicleBase* vehicle)
{
    CSharedAutoLock lock(m_lock); // no update can remove the vehicle meanwhile
    if (!CheckVehiclePoint(vehicle))
        return; // not the manager's
    const int id = vehicle->GetID();
    CAutoLock tree(&m_groupTreeLock);
    const int group = vehicle->GetGroup();
    int filed = 0;
    GroupNode* node = FiledNodeLocked(vehicle, id, group, &filed);
    if (node && filed == group)
        return;
    if (node)
        node->vehicles.Erase(id);
    m_groupTree[group].vehicles.Set(id, vehicle);
}

bool CVehicleBaseMgr::GetFiledGroup(CVehicleBase* vehicle, int& groupId)
{
    CSharedAutoLock lock(m_lock);
    if (!CheckVehiclePoint(vehicle))
        return false;
    const int id = vehicle->GetID();
    CAutoLock tree(&m_groupTreeLock);
    return FiledNodeLocked(vehicle, id, vehicle->GetGroup(), &groupId) != nullptr;
}

// The vehicles an update removes leave every index in one pass each, then
// their group nodes, and are deleted with their devices.
void CVehicleBaseMgr::RemoveVehicles(const std::vector<CVehicleBase*>& removed)
{
    if (removed.empty())
        return;
    std::vector<const CVehicleBase*> gone(removed.begin(), removed.end());
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](const CVehicleBase* v) { return std::binary_search(gone.begin(), gone.end(), v); };
    auto entryGone = [&](const auto& entry) { return isGone(entry.second); };
    m_mapByIDNO.EraseWhere(entryGone);
    m_mapByID.EraseWhere(entryGone);
    {
        CAutoLock set(&m_vehicleSetLock);
        m_setVehicle.EraseWhere(isGone);
    }
    {
        CAutoLock index(&m_devIndexLock);
        m_mapDevIDNO.EraseWhere(entryGone);
        m_mapDevID.EraseWhere(entryGone);
    }
    for (CVehicleBase* held : removed) {
        RemoveFromGroupNode(held); // from the node it is filed under, wherever its group moved since
        delete held;
    }
}

namespace {

// Of the entries of one key (stable-sorted by key, so in ascending vehicle
// id within a key), the one of the vehicle that held the key before stays;
// else the first.
template <class Key>
std::vector<std::pair<Key, CVehicleBase*>> KeepHolderOrFirst(std::vector<std::pair<Key, CVehicleBase*>> entries,
                                                             const deskbase::FlatIndex<Key, CVehicleBase*>& before)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Key, CVehicleBase*>> kept;
    kept.reserve(entries.size());
    for (auto first = entries.begin(); first != entries.end();) {
        auto last = first;
        while (last != entries.end() && !(first->first < last->first))
            ++last;
        CVehicleBase* holder = before.Find(first->first);
        auto pick = first;
        for (auto it = first; holder && it != last; ++it)
            if (it->second == holder)
                pick = it;
        kept.push_back(std::move(*pick));
        first = last;
    }
    return kept;
}

} // namespace

// The device indexes name, for every device number and id, the vehicle that
// carries it. A number or id two vehicles carry stays with the vehicle it
// named before, else goes to the lower vehicle id.
void CVehicleBaseMgr::RebuildDeviceIndexes()
{
    std::vector<std::pair<std::string, CVehicleBase*>> numbers;
    std::vector<std::pair<int, CVehicleBase*>> ids;
    for (const auto& [id, vehicle] : m_mapByID)
        for (CDevBase* d : vehicle->GetDevList()) {
            if (!d)
                continue;
            numbers.emplace_back(DeviceKeyOf(d), vehicle);
            ids.emplace_back(d->GetDevID(), vehicle);
        }
    CAutoLock index(&m_devIndexLock);
    m_mapDevIDNO.Assign(KeepHolderOrFirst(std::move(numbers), m_mapDevIDNO));
    m_mapDevID.Assign(KeepHolderOrFirst(std::move(ids), m_mapDevID));
}

// Main lock held; during an update also the vehicles it has added so far.
CVehicleBase* CVehicleBaseMgr::FindByIDNOLocked(const std::string& key) const
{
    if (CVehicleBase* v = m_mapByIDNO.Find(key))
        return v;
    const auto added = m_addedByIDNO.find(key);
    return added == m_addedByIDNO.end() ? nullptr : added->second;
}

// A copy of an incoming vehicle with copies of its devices, filed under its
// group; the update enters it in the other indexes. A vehicle whose number
// another vehicle already has is dropped and counted.
CVehicleBase* CVehicleBaseMgr::AddVehicleCopy(CVehicleBase* in)
{
    const std::string key = VehicleKeyOf(in);
    if (CVehicleBase* other = FindByIDNOLocked(key)) {
        ++m_nDuplicates;
        DebugPrint("CVehicleBaseMgr: vehicle %d skipped, number \"%s\" is taken by vehicle %d", in->GetID(),
                   key.c_str(), other->GetID());
        return nullptr;
    }
    std::unique_ptr<CVehicleBase> copy(deskbase::VehicleFactory().CreateObject(in->GetDevType()));
    if (!copy)
        return nullptr;
    copy->CopyFrom(*in);
    for (CDevBase* d : in->GetDevList())
        if (d)
            copy->AddDevice(d);
    CVehicleBase* v = copy.release();
    m_addedByIDNO.emplace(key, v);
    AddToGroupNode(v);
    return v;
}

void CVehicleBaseMgr::UpdateHeldVehicle(CVehicleBase* held, CVehicleBase* in)
{
    // The vehicle moves from the node it is filed under (its group of the
    // last update, or the one a push gave it since) to its new group's.
    _tagGPSDevInfo rec = in->CopyDeviceInfo();
    held->SetDevInfo(&rec);
    FollowGroup(held);
    RekeyVehicle(held, VehicleKeyOf(in));

    _GPSVehicleState state{};
    in->CopyVehiRunning(state);
    held->UpdateVehiRunning(&state, 1);
    held->SetOnline(in->IsOnline());
    ReplaceDevices(held, in->GetDevList()); // the device indexes are built afresh at the update's end
}

// A held vehicle whose number changed takes the new one, unless another
// vehicle has it: then it keeps the old one and counts as a duplicate.
void CVehicleBaseMgr::RekeyVehicle(CVehicleBase* held, const std::string& key)
{
    const std::string oldKey = VehicleKeyOf(held);
    if (key == oldKey)
        return;
    if (CVehicleBase* other = FindByIDNOLocked(key)) {
        ++m_nDuplicates;
        DebugPrint("CVehicleBaseMgr: vehicle %d keeps number \"%s\", \"%s\" is taken by vehicle %d", held->GetID(),
                   oldKey.c_str(), key.c_str(), other->GetID());
        return;
    }
    m_mapByIDNO.Erase(oldKey, held);
    held->SetVehiIDNO(key.c_str());
    m_addedByIDNO.emplace(key, held); // merged with the update's additions
}

// The held vehicle's devices are replaced by copies of the incoming ones. A
// copy whose id matches one of one or two old devices takes that device's
// state when it is newer than the incoming one, so a reload never goes back
// in time. The caller's devices are not written.
void CVehicleBaseMgr::ReplaceDevices(CVehicleBase* held, const std::vector<CDevBase*>& incoming)
{
    struct Carried {
        int id;
        _GPSVehicleState state;
    };
    std::vector<Carried> carried;
    const std::vector<CDevBase*> old = held->GetDevList();
    if (old.size() == 1 || old.size() == 2)
        for (CDevBase* d : old)
            if (d) {
                Carried c{d->GetDevID(), {}};
                d->CopyVehiRunning(c.state);
                carried.push_back(c);
            }
    // A copy whose record is the same as that of the old device with its id
    // takes the old device's record block, which the device manager's copy
    // shares, so a reload keeps one block per unchanged device.
    std::vector<deskbase::DevicePtr> staged;
    staged.reserve(incoming.size());
    for (CDevBase* d : incoming) {
        if (!d)
            continue;
        deskbase::DevicePtr copy = deskbase::CopyDevice(d);
        if (!copy)
            continue;
        for (CDevBase* o : old)
            if (o && o->GetDevID() == copy->GetDevID()) {
                copy->ShareRelationIfSame(*o);
                break;
            }
        staged.push_back(std::move(copy));
    }
    held->ClearDevice();
    for (const deskbase::DevicePtr& d : staged)
        held->AddDevice(d.get());
    if (carried.empty())
        return;
    for (CDevBase* copy : held->GetDevList()) {
        if (!copy)
            continue;
        for (const Carried& c : carried)
            if (c.id == copy->GetDevID()) {
                copy->UpdateVehiRunning(&c.state, 1);
                break;
            }
    }
}

// ---------------------------------------------------------------- lookups

CVehicleBase* CVehicleBaseMgr::FindDvsDeviceByID(int vehicleId)
{
    CSharedAutoLock lock(m_lock);
    return m_mapByID.Find(vehicleId);
}

CVehicleBase* CVehicleBaseMgr::FindDvsDeviceByIDNO(const char* vehicleIdno)
{
    if (!vehicleIdno)
        return nullptr;
    CSharedAutoLock lock(m_lock);
    return m_mapByIDNO.Find(std::string_view(vehicleIdno));
}

CDevGroup* CVehicleBaseMgr::FindDvsGroupByID(int groupId)
{
    CSharedAutoLock lock(m_lock);
    auto it = m_mapGroup.find(groupId);
    return it == m_mapGroup.end() ? nullptr : it->second;
}

int CVehicleBaseMgr::CheckGroupID(int groupId)
{
    CSharedAutoLock lock(m_lock);
    return m_mapGroup.count(groupId) ? 1 : 0;
}

// Walks up to the first company group (kind 0 or 1). A group met twice
// means the parents form a cycle: no company group then.
CDevGroup* CVehicleBaseMgr::FindCompanyGroupByID(int groupId)
{
    std::set<int> seen;
    int id = groupId;
    CDevGroup* found = nullptr;
    for (bool more = true; more;) {
        CSharedAutoLock lock(m_lock); // one step at a time
        more = CompanyGroupStep(groupId, id, seen, found);
    }
    return found;
}

// The same walk for a caller that holds the main lock already (the searches:
// taking it again for every step of every vehicle would only have pushes
// queue on the lock's own bookkeeping).
CDevGroup* CVehicleBaseMgr::FindCompanyGroupLocked(int groupId)
{
    std::set<int> seen;
    int id = groupId;
    CDevGroup* found = nullptr;
    while (CompanyGroupStep(groupId, id, seen, found)) {
    }
    return found;
}

// One step of the company walk, main lock held: true with `id` moved on to
// the parent when the group at `id` is not a company group; false when the
// walk ends, with `found` the company group or null (no such group, or a
// cycle).
bool CVehicleBaseMgr::CompanyGroupStep(int start, int& id, std::set<int>& seen, CDevGroup*& found)
{
    found = nullptr;
    if (!seen.insert(id).second) {
        DebugPrint("CVehicleBaseMgr: group %d is in a parent cycle", start);
        return false;
    }
    auto it = m_mapGroup.find(id);
    if (it == m_mapGroup.end())
        return false;
    const _tagGPSDEVGroup* rec = it->second->GetGroupInfo();
    if (rec->cKind == 0 || rec->cKind == 1) {
        found = it->second;
        return false;
    }
    id = rec->nParentID;
    return true;
}

CVehicleBase* CVehicleBaseMgr::FindVehicleFromDev(const char* devIdno)
{
    if (!devIdno)
        return nullptr;
    CAutoLock index(&m_devIndexLock);
    return m_mapDevIDNO.Find(std::string_view(devIdno));
}

CVehicleBase* CVehicleBaseMgr::FindVechicleFromDevID(int devId)
{
    CAutoLock index(&m_devIndexLock);
    return m_mapDevID.Find(devId);
}

CDevBase* CVehicleBaseMgr::FindDevByVehicleIDNO(const char* vehicleIdno)
{
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = FindDvsDeviceByIDNO(vehicleIdno);
    return v ? v->GetMainDevice() : nullptr;
}

CDevBase* CVehicleBaseMgr::FindDevByVehicleID(int vehicleId)
{
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = FindDvsDeviceByID(vehicleId);
    return v ? v->GetMainDevice() : nullptr;
}

CVehicleBase* CVehicleBaseMgr::FindDevByName(const std::wstring& name)
{
    CSharedAutoLock lock(m_lock);
    for (const auto& [key, v] : m_mapByIDNO)
        if (v->GetName() == name)
            return v;
    return nullptr;
}

CVehicleBase* CVehicleBaseMgr::FindDevByNameAndPlate(const std::wstring& label)
{
    CSharedAutoLock lock(m_lock);
    for (const auto& [key, v] : m_mapByIDNO)
        if (v->GetTreeLabel() == label)
            return v;
    return nullptr;
}

CVehicleBase* CVehicleBaseMgr::CheckVehiclePoint(const CVehicleBase* vehicle)
{
    if (!vehicle)
        return nullptr;
    CAutoLock set(&m_vehicleSetLock);
    return m_setVehicle.Contains(vehicle) ? const_cast<CVehicleBase*>(vehicle) : nullptr;
}

int CVehicleBaseMgr::UpdateRunningByDevIDNO(const _GPSVehicleState& rec, const _tagGPSVehicleGps* gps)
{
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = FindVehicleFromDev(RecordDevKey(rec).c_str());
    if (!v)
        return 0;
    const int taken = v->UpdateVehiRunning(&rec, 1);
    if (taken && gps)
        v->SetVehicleGPS(gps);
    return taken ? 1 : 0;
}

void CVehicleBaseMgr::RunLocked(const std::function<void()>& work)
{
    CExclusiveAutoLock lock(m_lock);
    if (work)
        work();
}

void CVehicleBaseMgr::RunShared(const std::function<void()>& work)
{
    CSharedAutoLock lock(m_lock);
    if (work)
        work();
}

// ---------------------------------------------------------------- device link

// The vehicle a device names: by vehicle number, else (generation 6, where a
// device names its vehicle by its own number) by device number. Main lock held.
CVehicleBase* CVehicleBaseMgr::LinkVehicle(const char* vehicleKey)
{
    if (!vehicleKey)
        return nullptr;
    if (CVehicleBase* v = FindByIDNOLocked(vehicleKey))
        return v;
    return FindVehicleFromDev(vehicleKey);
}

bool CVehicleBaseMgr::GetVehicleName(const char* vehicleKey, std::wstring& name)
{
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = LinkVehicle(vehicleKey);
    if (!v)
        return false;
    name = v->GetName();
    return true;
}

bool CVehicleBaseMgr::GetMainDeviceCounts(const char* vehicleKey, int& chnCount, int& ioInCount)
{
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = LinkVehicle(vehicleKey);
    CDevBase* main = v ? v->GetMainDevice() : nullptr;
    if (!main)
        return false;
    chnCount = main->GetChnCount();
    ioInCount = main->GetIOInCount();
    return true;
}

bool CVehicleBaseMgr::GetChnName(const char* vehicleKey, int index, std::wstring& name)
{
    if (index < 0)
        return false;
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = LinkVehicle(vehicleKey);
    if (!v)
        return false;
    name = v->GetChnName(static_cast<unsigned>(index));
    return true;
}

bool CVehicleBaseMgr::GetIOInName(const char* vehicleKey, int index, std::wstring& name)
{
    if (index < 0)
        return false;
    CSharedAutoLock lock(m_lock);
    CVehicleBase* v = LinkVehicle(vehicleKey);
    if (!v)
        return false;
    name = v->GetIOName(static_cast<unsigned>(index));
    return true;
}

namespace deskbase {
void WithVehicleManagerLock(const std::function<void()>& work) { VehicleManager().RunLocked(work); }
void WithVehicleManagerShared(const std::function<void()>& work) { VehicleManager().RunShared(work); }
} // namespace deskbase
