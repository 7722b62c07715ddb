#pragma once
// A device's 960-byte relation record, shared by the copies of one device.
//
// Every loaded device has two copies (the vehicle manager's vehicles and the
// device manager each keep one) with the same record, so the copies share
// one read-only block. The fields the program changes after the load
// (online state, protocol, maker type, disk type, fixed position) are kept
// beside the block, one set per copy. A copy whose record address is handed
// out gets a block of its own, with every field current, and keeps it for
// its life: writes through that address are seen by the copy alone, and a
// later record is copied into it in place.
//
// A block is never freed while another copy reads it: a record replaced on a
// copy whose block no other copy shares is written in place.
#include "base/fleet_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/device/tiny_lock.h"

#include <atomic>
#include <cstdint>

namespace deskbase {

class DESKBASE_API RelationRecord {
public:
    RelationRecord(); // all zero
    ~RelationRecord();
    RelationRecord(const RelationRecord&) = delete;
    RelationRecord& operator=(const RelationRecord&) = delete;

    // Takes the record, every field.
    void Assign(const _tagGPSVehiDevRelation& rec);
    // Takes other's record with its current fields, sharing its block where
    // other's address was not handed out.
    void ShareFrom(const RelationRecord& other);
    // Takes other's block in place of an equal one that another copy also
    // holds (so that a reload leaves the copies of an unchanged device on
    // one block); false when it does not.
    bool ShareIfSame(const RelationRecord& other);

    // The block for the fields that change only with a new record (numbers,
    // lists, types, names). The changeable fields in it may be stale: read
    // them through the accessors below.
    const _tagGPSVehiDevRelation& Fixed() const;
    // The record of this copy alone, every field current; its address stays
    // for the copy's life.
    _tagGPSVehiDevRelation& Own();
    // The whole record as Own() shows it, without making it.
    void CopyTo(_tagGPSVehiDevRelation& out) const;

    int32_t Online() const;
    void SetOnline(int32_t online);
    int8_t Protocol() const;
    void SetProtocol(int8_t protocol);
    int8_t FactoryType() const;
    void SetFactoryType(int8_t type);
    int8_t DiskType() const;
    void SetDiskType(int8_t type);
    void SetFixGps(int8_t byte1, int8_t byte2, int32_t value1, int32_t value2);


private:
    // One record and the number of copies that hold it.
    struct Block {
        std::atomic<uint32_t> refs{1};
        _tagGPSVehiDevRelation rec{};
    };
    // The changeable fields of this copy while its block may be shared.
    struct Changeable {
        int32_t online = 0;
        int32_t fixValue1 = 0;
        int32_t fixValue2 = 0;
        int8_t protocol = 0;
        int8_t factoryType = 0;
        int8_t diskType = 0;
        int8_t fix1 = 0;
        int8_t fix2 = 0;
    };

    template <typename Value, typename Field>
    void SetValue(Value Changeable::*value, Field _tagGPSVehiDevRelation::*field, Value v);
    static Changeable ChangeableOf(const _tagGPSVehiDevRelation& rec);
    static void Apply(const Changeable& values, _tagGPSVehiDevRelation& rec);
    static Block* ZeroBlock();
    static Block* NewBlock(const _tagGPSVehiDevRelation& rec);
    static void Release(Block* block);
    // Replaces the whole record; m_lock held.
    void AssignLocked(const _tagGPSVehiDevRelation& rec, const Changeable& values);

    std::atomic<Block*> m_block;
    Changeable m_values;
    std::atomic<bool> m_own{false}; // the block is this copy's alone for good
    mutable TinyLock m_lock;        // the block pointer, the values and m_own change under it
};

inline const _tagGPSVehiDevRelation& RelationRecord::Fixed() const
{
    return m_block.load(std::memory_order_acquire)->rec;
}

} // namespace deskbase
