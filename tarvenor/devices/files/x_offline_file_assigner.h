#pragma once
// Sets one offline task for many devices: assigns an uploaded file to a list
// of device IDNOs in one request.
#include "tarvenor/devices/files/x_callback_notifier.h"

#include <cstdint>

class xOffLineFileAssigner : public xCallBackNotifierBase {
public:
    xOffLineFileAssigner() = default;
    ~xOffLineFileAssigner();

    // devIdnos: count narrow IDNOs of 32 bytes each. False when the library
    // gave no handle (no delegate is called).
    bool Assign(const char devIdnos[][32], int count, int fileId, int fileKind);

    // Events: 2 failed (code), 3 succeeded; the rest is ignored.
    void OnMessage(int message, int param) override;
    // Releases a command handle still held.
    void Stop() override;

    bool IsHoldingHandle() const { return m_hCommand != nullptr; }

    // 1 after a successful request; 0 at its start and after a failure.
    int32_t m_bSucceeded = 0;
    // Called after either outcome, after m_onFinished or m_onError.
    WorkerDelegate m_onDone;

private:
    void* m_hCommand = nullptr;
};
