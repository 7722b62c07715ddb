#pragma once
// The search of the recordings the library wrote: which files of a folder
// tree match a search, and the thread that delivers them.
#include "base/rec_search_records.h"
#include "components/librecstore/recstore.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recstore {

struct SearchConditions {
    std::string device;      // empty: every device folder
    int channel = -1;        // -1 all
    int fileClass = -1;      // -1 all, 0 normal, 1 alarm
    int year = 0, month = 0, day = 0;
    int beginSecond = 0, endSecond = 86399;
};

// The recordings under root (root/<device>/<YYYY-MM-DD>/) that match, by
// begin time. A file counts when its name is a recording's name of that day,
// its head can be read, and its time overlaps the search's.
std::vector<_tagRecSearchFile> FindRecordings(const std::string& root, const SearchConditions& conditions,
                                              const std::atomic<bool>* stop = nullptr);

class SearchHandle : public std::enable_shared_from_this<SearchHandle> {
public:
    ~SearchHandle();
    void SetMessageCallback(void* user, RECSTORE_SearchMsgCB callback);
    void SetDataCallback(void* user, RECSTORE_SearchDataCB callback);
    // False while a search runs. The thread keeps the handle alive until it ends.
    bool Start(const std::string& root, const SearchConditions& conditions);
    // Waits for the thread: no callback runs after this returns (unless called
    // from a callback, which only asks the thread to end).
    void Stop();

private:
    void Run(std::string root, SearchConditions conditions);

    std::mutex m_lock;
    void* m_msgUser = nullptr;
    RECSTORE_SearchMsgCB m_msg = nullptr;
    void* m_dataUser = nullptr;
    RECSTORE_SearchDataCB m_data = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace recstore
