#pragma once
// The platform's download tasks, kept per vehicle IDNO: added (6/82, u32 n
// then n 688-byte records, each given an id and state 0), deleted by id
// (6/84, u32 n then n ids) and listed page by page by the download task
// query (4/26: the matching count, then the page's records). Refusals can be
// scripted. Thread-safe.
#include "base/dload_task_records.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class DownloadServer;
class QueryServer;

class DloadTaskStore {
public:
    // False, with nothing stored, for a request shorter than its count.
    bool Add(const std::vector<uint8_t>& request);
    // False, with nothing removed, for a short request or an id not held.
    bool Delete(const std::vector<uint8_t>& request);

    struct Filter {
        std::vector<std::string> idnos;   // none: every vehicle
        int32_t state = -1;               // -1: every state
        std::string label;                // empty: every label, else a part of it
        SYSTEMTIME begin{};               // tasks that overlap [begin, end]
        SYSTEMTIME end{};
    };
    // The matching tasks in the order they were added.
    std::vector<DloadTaskRecord> Matching(const Filter& filter) const;

    std::vector<DloadTaskRecord> Tasks() const;
    void Put(const DloadTaskRecord& record);   // kept as it is, with a new id
    void SetState(int32_t taskId, int32_t state);
    // While set, every add and delete is answered with result 1 (the
    // client retries a refusal).
    void Refuse(bool refuse);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<DloadTaskRecord> m_tasks;
    int32_t m_nextId = 1;
    bool m_refuse = false;
};

class Fleet;
// The demo's download tasks, spread over the last six days: 23 for the first
// vehicle (two pages of the task query) and 2 for each of the next two, in
// every state, recording type and channel choice.
void AddDemoDloadTasks(DloadTaskStore& store, const Fleet& fleet);

// Answers 6/82, 6/84 and 4/26 from the store (installed at start; a test
// that clears the query scripts installs it again).
void InstallDloadTasks(DownloadServer& downloads, QueryServer& queries, DloadTaskStore& store);

} // namespace sim
