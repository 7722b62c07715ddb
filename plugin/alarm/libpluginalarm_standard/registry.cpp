// The alarm-type registry: registrations, lookups and the store it owns.
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include "controls/base/language.h"
#include "platform/code_page.h"
#include "plugin/alarm/libpluginalarm_standard/arm_action.h"
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"
#include "plugin/alarm/libpluginalarm_standard/registry_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr int kRegistryStartWordId = 31019;
constexpr int kRegistryEndWordId = 31020;

// The text is looked up at each call. Names passed to Add by Fill are therefore fixed until the
// next Fill, while the start or end word in MakeTypeName follows the language table at that
// moment.
std::u16string RegistryLanguageText(int id)
{
    return platform::WideToUtf16(CLanguage::GetInstance()->GetString(id));
}

// The item index of a byte offset inside _tagArmActionEx, -1 when the offset
// does not name an item.
int ItemIndexOfOffset(int offset)
{
    // Offset 0, which stands for no action item, ends here, as the items lie behind the record's
    // head fields.
    if (offset < ArmActionItemOffset(0))
        return -1;
    const int index = (offset - ArmActionItemOffset(0)) / static_cast<int>(sizeof(_tagArmActionItemEx));
    // The division rounds down, so an offset one byte into item 2 also gives index 2; converting
    // the index back and comparing rejects such an offset.
    if (index >= ARM_ACTION_ITEM_COUNT || ArmActionItemOffset(index) != offset)
        return -1;
    return index;
}

} // namespace

void CopyToField(char16_t* field, size_t capacity, const std::u16string& text)
{
    if (!field || capacity == 0)
        return;
    // One unit is kept for the closing zero: 300 units into a field of 260 copy 259.
    size_t n = std::min(text.size(), capacity - 1);
    // Do not leave half of a surrogate pair.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    std::memcpy(field, text.data(), n * sizeof(char16_t));
    field[n] = 0;
}

CArmTypeRegistry& CArmTypeRegistry::GetInstance()
{
    static CArmTypeRegistry registry;
    return registry;
}

CArmTypeRegistry::CArmTypeRegistry() = default;

CArmTypeRegistry::~CArmTypeRegistry()
{
    Clear();
}

int CArmTypeRegistry::Fill()
{
    // Add keeps the first registration of a type, so without this a second Fill would leave the
    // names of the earlier language in place.
    Clear();
    for (const AlarmTypeRow& row : AlarmTypeRows()) {
        std::u16string name;
        if (row.textId != 0)
            name = RegistryLanguageText(row.textId);
        else if (row.fixed)
            name = row.fixed;
        Add(row.startType, row.endType, name, AlarmSlotOffset(row.slot));
    }
    // A second initialisation starts from a fresh store read from the files.
    m_store.reset(new (std::nothrow) CArmAction());
    // The nothrow new gives null instead of throwing; by now reset has already released the
    // earlier store, so Store() returns null while the registrations stay.
    if (!m_store)
        return 1;
    m_store->Load();
    return 0;
}

void CArmTypeRegistry::Add(int startType, int endType, const std::u16string& name, int offset)
{
    // emplace leaves an existing key untouched. Start and end type get the same offset, so either
    // one leads to the same action item.
    m_offsets.emplace(startType, offset);
    if (endType != -1)
        m_offsets.emplace(endType, offset);

    std::shared_ptr<_tagAlarmTypeName> record(new (std::nothrow) _tagAlarmTypeName{});
    if (!record)
        return;
    record->nStartType = startType;
    record->nEndType = endType;
    CopyToField(record->szName, std::size(record->szName), name);
    m_names.emplace(startType, record);
    if (endType != -1)
        m_names.emplace(endType, record);
}

void CArmTypeRegistry::Clear()
{
    m_names.clear();
    m_offsets.clear();
}

int CArmTypeRegistry::IsKnown(int type) const
{
    return m_offsets.count(type) ? 1 : 0;
}

bool CArmTypeRegistry::HasActionItem(int type) const
{
    return ItemOffset(type) != 0;
}

int CArmTypeRegistry::ItemOffset(int type) const
{
    const auto it = m_offsets.find(type);
    return it == m_offsets.end() ? 0 : it->second;
}

int CArmTypeRegistry::FindName(int type, _tagAlarmTypeName* out) const
{
    const auto it = m_names.find(type);
    if (it == m_names.end())
        return 0;
    if (out)
        std::memcpy(out, it->second.get(), sizeof(_tagAlarmTypeName));
    return 1;
}

int CArmTypeRegistry::EnumNames(void* user, AlarmTypeNameCallback callback) const
{
    if (!callback)
        return 0;
    // A record with an end type is in the map under two keys. Comparing the key with nStartType
    // lets it through once: for start 2 and end 52, key 2 calls back and key 52 is skipped.
    for (const auto& [type, record] : m_names) {
        if (record->nStartType == type)
            callback(user, record.get());
    }
    return 0;
}

int CArmTypeRegistry::StartTypeOf(int type) const
{
    const auto it = m_names.find(type);
    return it == m_names.end() ? type : it->second->nStartType;
}

_tagArmActionItemEx* CArmTypeRegistry::FindItem(int type, _tagArmActionEx& record, _tagArmActionLink* link) const
{
    // An end type is replaced by its start type first: 52 becomes 2, and the link then names 2 as
    // its alarm type.
    const int start = StartTypeOf(type);
    const int index = ItemIndexOfOffset(ItemOffset(start));
    if (index < 0)
        return nullptr;
    // The result points into the caller's record, so writing through it changes that record and it
    // is valid only as long as the record; link->item is a separate copy.
    _tagArmActionItemEx* item = &record.items[index];
    if (link) {
        link->nAlarmType = start;
        link->nTimeEnable = record.nTimeEnable;
        link->nBeginSecond = record.nBeginSecond;
        link->nEndSecond = record.nEndSecond;
        link->item = *item;
    }
    return item;
}

const _tagArmActionItemEx* CArmTypeRegistry::FindItem(int type, const _tagArmActionEx& record,
                                                      _tagArmActionLink* link) const
{
    // The cast holds only while the other overload does not write to record; the result becomes
    // const again on return.
    return FindItem(type, const_cast<_tagArmActionEx&>(record), link);
}

int CArmTypeRegistry::MakeTypeName(int type, char16_t name[260]) const
{
    const auto it = m_names.find(type);
    if (it == m_names.end()) {
        name[0] = 0;
        return 0;
    }
    const bool isStart = it->second->nStartType == type;
    const std::u16string text =
        std::u16string(it->second->szName) + u" " + RegistryLanguageText(isStart ? kRegistryStartWordId : kRegistryEndWordId);
    // A long name can push the word past 259 units; CopyToField then cuts the end of the text, not
    // the name's beginning.
    CopyToField(name, 260, text);
    return isStart ? 0 : 1;
}
