#pragma once
// One recording handle: the file it writes, its texts and its two callbacks.
// Every call takes the handle's own lock (re-entrant, so a callback may ask
// the handle for its file name); callbacks run under it.
#include "components/librecstore/recstore.h"

#include <chrono>
#include <mutex>
#include <string>

namespace recstore {

class RecHandle {
public:
    RecHandle(std::string root, const std::wstring& deviceIdno, int channel, int alarmType);
    // Closes without reporting (the library is going away under it).
    ~RecHandle();
    RecHandle(const RecHandle&) = delete;
    RecHandle& operator=(const RecHandle&) = delete;

    void SetTexts(const std::string& plateUtf8, const std::string& alarmUtf8);
    void SetMessageCallback(void* user, RECSTORE_RecMsgCB callback);
    void SetInfoCallback(void* user, RECSTORE_RecInfoCB callback);
    int Input(const void* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2);
    std::wstring FileName();
    // Closes the file under its final name, reports it closed and drops both
    // callbacks; later calls change nothing.
    void Close();

private:
    bool OpenFile();
    void CloseFile(bool report);
    void ReportFailure(int value);
    void ReportRecovered();
    // The path under folder for the span start..end, with a counter beside
    // the plate from attempt 1 on; empty when the name does not fit.
    std::string PathFor(const std::string& folder, const SYSTEMTIME& end, int attempt) const;
    // A path under folder for the span start..end that no file holds yet.
    std::string FreePath(const std::string& folder, const SYSTEMTIME& end) const;

    std::recursive_mutex m_mutex;
    const std::string m_root;
    const std::string m_device; // UTF-8
    const int m_channel;
    const int m_alarmType;
    std::string m_plate;
    std::string m_alarm;
    void* m_messageUser = nullptr;
    RECSTORE_RecMsgCB m_messageCallback = nullptr;
    void* m_infoUser = nullptr;
    RECSTORE_RecInfoCB m_infoCallback = nullptr;

    void* m_writer = nullptr;
    std::string m_folder;
    std::string m_path;
    SYSTEMTIME m_start{};
    std::chrono::steady_clock::time_point m_opened{};
    bool m_keySeen = false;
    bool m_failing = false;
    bool m_closed = false;
};

} // namespace recstore
