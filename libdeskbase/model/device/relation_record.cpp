/*
 * Lets copies of a device share one relation record while each keeps its own changeable values. A
 * copy points to a counted block and holds eight changeable fields in m_values, which override
 * those in the block. Once Own has handed out the record's address, m_own is set, the block is
 * private and its record becomes the source for reads. Changes are made under the copy's m_lock,
 * and a replaced block is released only after the new pointer is stored.
 */
#include "libdeskbase/model/device/relation_record.h"

#include <cstring>
#include <mutex>
#include <new>

namespace deskbase {

// The all-zero record of a copy that has none yet; never freed.
RelationRecord::Block* RelationRecord::ZeroBlock()
{
    // Built on first use and left out of the reference count, which is why the code below compares
    // with ZeroBlock() before counting or freeing.
    static Block* const zero = new Block;
    return zero;
}

RelationRecord::RelationRecord() : m_block(ZeroBlock()) {}

RelationRecord::~RelationRecord() { Release(m_block.load()); }

// ChangeableOf, Apply and SameFixed must list the same eight fields: one that SameFixed ignores
// but this misses would lose its change whenever the old block is kept.
RelationRecord::Changeable RelationRecord::ChangeableOf(const _tagGPSVehiDevRelation& rec)
{
    Changeable v;
    v.online = rec.nOnline;
    v.fixValue1 = rec.nFixGpsValue1;
    v.fixValue2 = rec.nFixGpsValue2;
    v.protocol = rec.cProtocol;
    v.factoryType = rec.cFactoryType;
    v.diskType = rec.cDiskType;
    v.fix1 = rec.cFixGps1;
    v.fix2 = rec.cFixGps2;
    return v;
}

void RelationRecord::Apply(const Changeable& v, _tagGPSVehiDevRelation& rec)
{
    rec.nOnline = v.online;
    rec.nFixGpsValue1 = v.fixValue1;
    rec.nFixGpsValue2 = v.fixValue2;
    rec.cProtocol = v.protocol;
    rec.cFactoryType = v.factoryType;
    rec.cDiskType = v.diskType;
    rec.cFixGps1 = v.fix1;
    rec.cFixGps2 = v.fix2;
}

RelationRecord::Block* RelationRecord::NewBlock(const _tagGPSVehiDevRelation& rec)
{
    auto* block = new Block;
    std::memcpy(&block->rec, &rec, sizeof rec);
    return block;
}

void RelationRecord::Release(Block* block)
{
    // fetch_sub returns the count before the decrease, so 1 means this was the last holder.
    if (block && block != ZeroBlock() && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block;
}

namespace {

// Whether two records differ only in their changeable fields.
bool SameFixed(const _tagGPSVehiDevRelation& a, const _tagGPSVehiDevRelation& b)
{
    _tagGPSVehiDevRelation x;
    std::memcpy(&x, &a, sizeof x);
    // With b's changeable fields put into the copy, memcmp sees differences in the others alone:
    // two records that differ just in nOnline compare equal.
    x.nOnline = b.nOnline;
    x.nFixGpsValue1 = b.nFixGpsValue1;
    x.nFixGpsValue2 = b.nFixGpsValue2;
    x.cProtocol = b.cProtocol;
    x.cFactoryType = b.cFactoryType;
    x.cDiskType = b.cDiskType;
    x.cFixGps1 = b.cFixGps1;
    x.cFixGps2 = b.cFixGps2;
    return std::memcmp(&x, &b, sizeof x) == 0;
}

} // namespace

// A block no other copy holds is written in place; a shared one is left to
// the copies that hold it.
void RelationRecord::AssignLocked(const _tagGPSVehiDevRelation& rec, const Changeable& values)
{
    m_values = values;
    Block* block = m_block.load(std::memory_order_relaxed);
    const bool alone = block != ZeroBlock() && block->refs.load(std::memory_order_acquire) == 1;
    if (m_own.load(std::memory_order_relaxed) || alone) {
        std::memcpy(&block->rec, &rec, sizeof rec);
        return;
    }
    // Only changeable fields can differ here, and m_values already has them, so the shared block
    // can stay.
    if (SameFixed(rec, block->rec))
        return;
    m_block.store(NewBlock(rec), std::memory_order_release);
    Release(block);
}

void RelationRecord::Assign(const _tagGPSVehiDevRelation& rec)
{
    std::lock_guard<TinyLock> guard(m_lock);
    AssignLocked(rec, ChangeableOf(rec));
}

void RelationRecord::ShareFrom(const RelationRecord& other)
{
    if (&other == this)
        return;
    // Stays null when the other copy owns its record; then `whole` carries the contents instead.
    Block* theirs = nullptr;
    Changeable values;
    _tagGPSVehiDevRelation whole;
    {
        // This method does not hold the two locks together, so two copies sharing from each other
        // at once cannot deadlock.
        std::lock_guard<TinyLock> guard(other.m_lock);
        Block* block = other.m_block.load(std::memory_order_relaxed);
        if (other.m_own.load(std::memory_order_relaxed)) {
            std::memcpy(&whole, &block->rec, sizeof whole); // written through its address: not shared
            values = ChangeableOf(whole);
        } else {
            // Counted under the other's lock, so the block stays alive even if the other copy lets
            // go of it right after.
            if (block != ZeroBlock())
                block->refs.fetch_add(1, std::memory_order_relaxed);
            theirs = block;
            values = other.m_values;
        }
    }
    std::lock_guard<TinyLock> guard(m_lock);
    if (!theirs) {
        AssignLocked(whole, values);
        return;
    }
    Block* block = m_block.load(std::memory_order_relaxed);
    const bool alone = block != ZeroBlock() && block->refs.load(std::memory_order_acquire) == 1;
    // Equal fixed fields need just the other's values; the reference taken above is given back.
    if (block == theirs || (!m_own.load(std::memory_order_relaxed) && SameFixed(theirs->rec, block->rec))) {
        m_values = values;
        Release(theirs);
        return;
    }
    if (m_own.load(std::memory_order_relaxed) || alone) {
        // Written in place: this copy's address stays, or a reader of the
        // block that only this copy holds never sees it freed.
        std::memcpy(&block->rec, &theirs->rec, sizeof block->rec);
        m_values = values;
        // The block's changeable fields may be out of date, and an owned record is what the
        // getters read, so the current values must go in.
        if (m_own.load(std::memory_order_relaxed))
            Apply(values, block->rec);
        Release(theirs);
        return;
    }
    m_values = values;
    // The reference taken above passes to this copy, so it is not released.
    m_block.store(theirs, std::memory_order_release);
    Release(block);
}

// Moves this copy onto the other's block when the fixed fields match, leaving its own changeable
// values alone; true only when the block was switched.
bool RelationRecord::ShareIfSame(const RelationRecord& other)
{
    if (&other == this)
        return false;
    Block* theirs = nullptr;
    {
        std::lock_guard<TinyLock> guard(other.m_lock);
        if (other.m_own.load(std::memory_order_relaxed))
            return false;
        theirs = other.m_block.load(std::memory_order_relaxed);
        if (theirs == ZeroBlock())
            return false;
        theirs->refs.fetch_add(1, std::memory_order_relaxed);
    }
    std::lock_guard<TinyLock> guard(m_lock);
    Block* block = m_block.load(std::memory_order_relaxed);
    // Only a block another copy still holds is let go, so none is freed here.
    const bool held = block != ZeroBlock() && block->refs.load(std::memory_order_acquire) > 1;
    if (m_own.load(std::memory_order_relaxed) || block == theirs || !held || !SameFixed(theirs->rec, block->rec)) {
        Release(theirs);
        return false;
    }
    m_block.store(theirs, std::memory_order_release);
    Release(block);
    return true;
}

// The first call makes the block private, writes the current values into it and sets m_own. Later
// assignments then write in place, so the returned address stays the same while this object lives.
_tagGPSVehiDevRelation& RelationRecord::Own()
{
    std::lock_guard<TinyLock> guard(m_lock);
    Block* block = m_block.load(std::memory_order_relaxed);
    if (!m_own.load(std::memory_order_relaxed)) {
        const bool alone = block != ZeroBlock() && block->refs.load(std::memory_order_acquire) == 1;
        if (!alone) {
            Block* mine = NewBlock(block->rec);
            m_block.store(mine, std::memory_order_release);
            Release(block);
            block = mine;
        }
        Apply(m_values, block->rec);
        // Set last, with release order, so a getter that reads m_own as true finds the values
        // already in the record.
        m_own.store(true, std::memory_order_release);
    }
    return block->rec;
}

void RelationRecord::CopyTo(_tagGPSVehiDevRelation& out) const
{
    std::lock_guard<TinyLock> guard(m_lock);
    std::memcpy(&out, &m_block.load(std::memory_order_relaxed)->rec, sizeof out);
    // The shared block's changeable fields may come from another copy, so this copy's values go
    // over them.
    if (!m_own.load(std::memory_order_relaxed))
        Apply(m_values, out);
}

// An owned record is read directly, since a caller may have changed it through the address from
// Own without touching m_values.
int32_t RelationRecord::Online() const
{
    return m_own.load(std::memory_order_acquire) ? Fixed().nOnline : m_values.online;
}

int8_t RelationRecord::Protocol() const
{
    return m_own.load(std::memory_order_acquire) ? Fixed().cProtocol : m_values.protocol;
}

int8_t RelationRecord::FactoryType() const
{
    return m_own.load(std::memory_order_acquire) ? Fixed().cFactoryType : m_values.factoryType;
}

int8_t RelationRecord::DiskType() const
{
    return m_own.load(std::memory_order_acquire) ? Fixed().cDiskType : m_values.diskType;
}

// A changed value goes to the copy's own values and, when it has a record
// of its own, into that record too.
template <typename Value, typename Field>
void RelationRecord::SetValue(Value Changeable::*value, Field _tagGPSVehiDevRelation::*field, Value v)
{
    std::lock_guard<TinyLock> guard(m_lock);
    m_values.*value = v;
    // A shared block is left alone: when two copies share one, SetOnline(0) on the first leaves
    // the second's value as it was.
    if (m_own.load(std::memory_order_relaxed))
        m_block.load(std::memory_order_relaxed)->rec.*field = v;
}

void RelationRecord::SetOnline(int32_t online)
{
    SetValue(&Changeable::online, &_tagGPSVehiDevRelation::nOnline, online);
}

void RelationRecord::SetProtocol(int8_t protocol)
{
    SetValue(&Changeable::protocol, &_tagGPSVehiDevRelation::cProtocol, protocol);
}

void RelationRecord::SetFactoryType(int8_t type)
{
    SetValue(&Changeable::factoryType, &_tagGPSVehiDevRelation::cFactoryType, type);
}

void RelationRecord::SetDiskType(int8_t type)
{
    SetValue(&Changeable::diskType, &_tagGPSVehiDevRelation::cDiskType, type);
}

void RelationRecord::SetFixGps(int8_t byte1, int8_t byte2, int32_t value1, int32_t value2)
{
    // One lock covers all four values, so CopyTo does not pick up a half-changed set.
    std::lock_guard<TinyLock> guard(m_lock);
    m_values.fix1 = byte1;
    m_values.fix2 = byte2;
    m_values.fixValue1 = value1;
    m_values.fixValue2 = value2;
    if (m_own.load(std::memory_order_relaxed)) {
        _tagGPSVehiDevRelation& rec = m_block.load(std::memory_order_relaxed)->rec;
        rec.cFixGps1 = byte1;
        rec.cFixGps2 = byte2;
        rec.nFixGpsValue1 = value1;
        rec.nFixGpsValue2 = value2;
    }
}

} // namespace deskbase
