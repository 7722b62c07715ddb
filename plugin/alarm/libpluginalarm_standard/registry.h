#pragma once
// The plug-in's vocabulary of alarm types: which types it knows, the name of
// each alarm, the action item (if any) a type uses in the action records, and
// the start type an end type belongs to. Filled once by PA_Initialize, read
// afterwards; it also owns the alarm-action store.
#include "plugin/alarm/libpluginalarm_standard/registry_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CArmAction;
struct _tagArmActionEx;
struct _tagArmActionItemEx;
struct _tagArmActionLink;

class CArmTypeRegistry {
public:
    // The process-wide registry; torn down when the module unloads.
    static CArmTypeRegistry& GetInstance();

    CArmTypeRegistry();
    ~CArmTypeRegistry();
    CArmTypeRegistry(const CArmTypeRegistry&) = delete;
    CArmTypeRegistry& operator=(const CArmTypeRegistry&) = delete;

    // Empties the registry, registers every alarm type (names from the
    // language table as it is now), creates the store and loads it. A store
    // of an earlier fill is replaced. 1 when the store cannot be created.
    int Fill();
    // One registration; endType -1 for none, offset 0 for no action item. A
    // type already registered keeps its first registration.
    void Add(int startType, int endType, const std::u16string& name, int offset);
    // Forgets every registration; the store stays.
    void Clear();

    // The store, null before Fill.
    CArmAction* Store() const { return m_store.get(); }

    int IsKnown(int type) const;
    bool HasActionItem(int type) const;
    // Byte offset of the type's action item in an action record; 0 for none
    // or an unknown type.
    int ItemOffset(int type) const;
    // Copies the type's 528-byte name record into out (unless null); 1 when
    // the type has one.
    int FindName(int type, _tagAlarmTypeName* out) const;
    // Calls back once per registered alarm in ascending start type.
    int EnumNames(void* user, AlarmTypeNameCallback callback) const;
    // The start type of the type's alarm, or the type itself when unknown.
    int StartTypeOf(int type) const;
    // The action item of the type in record (through its start type), null
    // when the type has none. With link given, the link takes the record's
    // armed period, the start type and a copy of the item.
    _tagArmActionItemEx* FindItem(int type, _tagArmActionEx& record, _tagArmActionLink* link) const;
    const _tagArmActionItemEx* FindItem(int type, const _tagArmActionEx& record, _tagArmActionLink* link) const;
    // "name start-word" (0) or "name end-word" (1) into name (259 characters
    // and a zero at most); an unknown type gives an empty name and 0.
    int MakeTypeName(int type, char16_t name[260]) const;

    // The item offsets (a copy for list building).
    const std::map<int, int>& ItemOffsets() const { return m_offsets; }

private:
    std::unique_ptr<CArmAction> m_store;
    std::map<int, int> m_offsets;
    // Start and end type share one record.
    std::map<int, std::shared_ptr<_tagAlarmTypeName>> m_names;
};

// Copies text into a fixed UTF-16 field of capacity units, cut to
// capacity - 1 units and zero-terminated (never inside a surrogate pair).
void CopyToField(char16_t* field, size_t capacity, const std::u16string& text);
