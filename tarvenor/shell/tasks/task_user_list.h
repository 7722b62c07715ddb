#pragma once
// The platform user directory's download: the 68-byte user records (type 7)
// and the 104-byte records of the second kind (type 8), each keyed by its
// first int32; a key already present keeps its first record.
#include "tarvenor/shell/tasks/task_base.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

class CTaskUserList : public CTaskBase {
public:
    using UserRecord = std::array<uint8_t, 68>;
    using SecondRecord = std::array<uint8_t, 104>;

    CTaskUserList() : CTaskBase(0) {}
    ~CTaskUserList() override;
    void Start() override;
    void Stop() override;

    std::map<int32_t, UserRecord> GetUsers() const;
    std::map<int32_t, SecondRecord> GetSecondRecords() const;

    static void OnRecord(int kind, const void* record, void* user);

private:
    mutable std::mutex m_resultLock;
    std::map<int32_t, UserRecord> m_users;
    std::map<int32_t, SecondRecord> m_second;
    void* m_handle = nullptr;
};
