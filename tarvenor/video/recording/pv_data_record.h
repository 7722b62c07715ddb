#pragma once
// One local recording: a consumer of a shared live stream that writes every
// frame, stream head first, through the recording library. It reports its
// state to the device pane and its files to the media list.
//
// Threads: Open and Close on the user-interface thread; OnFrame and
// OnMessage on the stream's thread; the library's callbacks on the thread
// of the library call that caused them. The own lock guards the library
// handle and the writes (after the stream's consumer lock, before its head
// lock). Once Close returns no stream call and no library callback reaches
// this object again, so its owner may delete it then.
#include "base/mutex_lock.h"
#include "components/librecstore/recstore.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/streams/pv_data_proc.h"

#include <atomic>
#include <memory>
#include <string>

class CVideoDataRecv;
class CCaptureRecordList;

// Where a recorder reports: set by the table of recordings, read from any thread.
struct RecordTargets {
    std::atomic<wnd::TargetId> devicePane{wnd::kNoTarget};
    std::atomic<wnd::TargetId> eventPane{wnd::kNoTarget};
};

class CPVDataRecord : public CPVDataProc {
public:
    CPVDataRecord(CVideoDataRecv* streams, CCaptureRecordList* media, const RecordTargets* targets);
    // Closes when still open.
    ~CPVDataRecord() override;

    // Opens the library handle for the vehicle's positioning device and
    // attaches to the stream (type 1 - mainStreamFlag) with its sound. A
    // vehicle or device missing leaves it idle; a handle that does not open
    // leaves it attached but writing nothing, and Close detaches it all the same.
    void Open(int vehicleId, int channel, int mainStreamFlag, int alarmType);
    // Closes the handle (the library reports the file closed), detaches.
    void Close();
    // The file being written, empty when none.
    std::wstring GetFileName();

    void OnMessage(int code) override;
    void OnFrame(const unsigned char* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2) override;

    int GetVehicleId() const { return m_vehicleId; }
    int GetChannel() const { return m_channel; }
    int GetMainStreamFlag() const { return m_mainStreamFlag; }
    int GetAlarmType() const { return m_alarmType; }
    int GetWriting() const { return m_writing.load(); }
    int GetRecordOk() const { return m_recordOk->load(); }
    // The state behind GetRecordOk, for readers that may outlive the recorder.
    std::shared_ptr<const std::atomic<int>> GetRecordOkState() const { return m_recordOk; }
    int GetClosing() const { return m_closing.load(); }
    bool HasHandle();
    bool IsAttached() const { return m_attached; }
    uint32_t GetStartTick() const { return m_startTick; }
    void SetStartTick(uint32_t tick) { m_startTick = tick; }

private:
    static void MessageCallback(int error, int value, void* user);
    static void FileCallback(int kind, int, const wchar_t* fileName, int, int, const SYSTEMTIME* fileTime, int, int,
                             int, int, void* user);
    void OnLibraryMessage(int error);
    void OnLibraryFile(int kind, const wchar_t* fileName, const SYSTEMTIME* fileTime);
    void PostState();

    CVideoDataRecv* m_streams;
    CCaptureRecordList* m_media;
    const RecordTargets* m_targets;

    CMutexLock m_lock;
    RECSTORE_HANDLE m_recHandle = nullptr;
    int m_vehicleId = 0;
    int m_channel = 0;
    int m_mainStreamFlag = 0;
    int m_alarmType = 0;
    std::atomic<int> m_writing{0};
    std::shared_ptr<std::atomic<int>> m_recordOk = std::make_shared<std::atomic<int>>(1);
    uint32_t m_startTick = 0;
    std::atomic<int> m_closing{0};
    bool m_attached = false;
};
