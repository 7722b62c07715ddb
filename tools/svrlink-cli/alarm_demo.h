#pragma once
// The pushed alarms filed into the program's alarm store (and, on a
// generation-7 server, its alarm classes) with the alarm plug-ins of the
// program folder, as the main window files them; printed at the end as the
// newest rows of the alarm list and the class counts.
#include "base/status_records.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cli {

class AlarmDemo {
public:
    // serverVersion: the login's (2: generation 7). Loads the plug-ins.
    explicit AlarmDemo(int serverVersion);
    ~AlarmDemo();
    AlarmDemo(const AlarmDemo&) = delete;
    AlarmDemo& operator=(const AlarmDemo&) = delete;

    // Any thread: the record waits for File.
    void Push(const _tagGPSVehicleAlarm& record);
    // This (the main) thread: files what waits; the number filed.
    size_t File();
    // The store's newest rows (at most rows of them) and the class counts.
    std::vector<std::string> Summary(int rows);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::mutex m_lock;
    std::vector<_tagGPSVehicleAlarm> m_waiting;
};

} // namespace cli
