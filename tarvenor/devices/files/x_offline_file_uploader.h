#pragma once
// Uploads one local file to the server as an MD5-named offline file with its
// file-information record; progress at most once every 3000 ms.
#include "base/offline_records.h"
#include "tarvenor/devices/files/x_callback_notifier.h"

#include <cstdint>
#include <string>

class xOffLineFileUploader : public xCallBackNotifierBase {
public:
    static constexpr uint32_t kProgressPeriodMs = 3000;

    xOffLineFileUploader() = default;
    ~xOffLineFileUploader();

    // Closes an earlier upload without telling the owner, then starts this
    // one. False when the library gave no handle (no delegate is called).
    bool Upload(const std::wstring& path, const OflFileInfo* info);

    // Events: 1 failed (code), 2 finished, 3 progress (percent).
    void OnMessage(int message, int param) override;
    // Closes an upload still held.
    void Stop() override;

    bool IsHoldingHandle() const { return m_hUpload != nullptr; }

    // The file id the server gave the finished upload; 0 until then.
    int32_t m_nDestFileId = 0;

private:
    void* m_hUpload = nullptr;
    uint32_t m_dwLastProgress = 0;
};
