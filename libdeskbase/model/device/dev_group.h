#pragma once
// A group (company or fleet group) of the operator's tree: its 104-byte
// server record behind a handle.
#include "base/fleet_records.h"
#include "libdeskbase/model/model_object.h"

#include <cstdint>
#include <string>

class DESKBASE_API CDevGroup : public CObject {
    DESKBASE_DECLARE_RUNTIME_CLASS()
public:
    CDevGroup();
    ~CDevGroup() override;
    CDevGroup(const CDevGroup&) = delete;
    CDevGroup& operator=(const CDevGroup&) = delete;

    void SetGroupInfo(const _tagGPSDEVGroup* rec); // null: nothing
    _tagGPSDEVGroup* GetGroupInfo();
    std::wstring GetGroupName() const;
    // The narrow name with its terminator; out holds at least 80 bytes.
    void GetUTFGroupName(char* out) const;

private:
    _tagGPSDEVGroup m_group{};
};
