#pragma once
// One remote snapshot of a vehicle channel: a snapshot session of the media
// library for the device that carries the channel, its pieces written into a
// temporary file. A video key frame the terminal sent instead of a picture
// becomes a JPEG file.
#include "base/mutex_lock.h"
#include "tarvenor/shell/tasks/snapshot_job.h"
#include "tarvenor/shell/tasks/snapshot_picture_file.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <string>

class CTaskSnapshot : public CTaskBase {
public:
    CTaskSnapshot() = default;
    ~CTaskSnapshot() override;

    void SetJob(const SnapshotJob& job) { m_job = job; }
    const SnapshotJob& GetJob() const { return m_job; }
    int32_t GetVehicleId() const { return m_job.vehicleId; }
    int32_t GetChannel() const { return m_job.channel; }
    // Empty until data arrived; the JPEG's path once a key frame was converted.
    std::wstring GetPicturePath();

    // Stops an earlier run, then opens the session of the channel's device
    // and starts it; fails at once without vehicle or device.
    void Start() override;
    // Closes the session and the temporary file, and deletes the file.
    void Stop() override;

    // The session's callbacks (media library threads); public for tests.
    void OnPiece(const uint8_t* data, uint32_t length, uint32_t offset);
    void OnMessage(int message);

private:
    static void PieceThunk(const char* data, int length, uint32_t offset, void* user);
    static void MessageThunk(int message, void* user);
    // -12: the file is the picture, or the JPEG made from its key frame.
    void FinishPicture();

    SnapshotJob m_job;
    void* m_session = nullptr;
    CMutexLock m_fileLock;
    CSnapshotPictureFile m_picture;
};
