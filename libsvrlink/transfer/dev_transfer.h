#pragma once
// Requests that hand a file stored on the server to a device: load it as the
// parameter file, take it as a file, or upgrade from it. Each is a send
// session whose whole request is its transfer parameters; the device's
// progress (20) and result (19) come back as frames.
#include "base/transfer_records.h"
#include "libsvrlink/session/data_send.h"

class CIDevTransfer : public CIDataSend {
public:
    ~CIDevTransfer() override;

    _tagDevTransferParams Params() const;

protected:
    explicit CIDevTransfer(const _tagDevTransferParams& params);
    // The fields every request carries.
    static _tagDevTransferParams Common(uint32_t kind, const char* devIdno, int svrId, const char* fileName);
    void OnReply(uint8_t type, const uint8_t* payload, uint32_t length) override;
};

// Load a parameter file (kind 4).
class CISetDevCfg : public CIDevTransfer {
public:
    CISetDevCfg(const char* devIdno, int svrId, const char* fileName);
};

// Take a file (kind 5) under a name of its own on the device.
class CULDevUploadFile : public CIDevTransfer {
public:
    CULDevUploadFile(const char* devIdno, int fileKind, const char* devFileName, int svrId, const char* fileName);

private:
    static _tagDevTransferParams Build(const char* devIdno, int fileKind, const char* devFileName, int svrId,
                                       const char* fileName);
};

// Upgrade from an upgrade file (kind 2).
class CULUpgradeDevice : public CIDevTransfer {
public:
    CULUpgradeDevice(const char* devIdno, const _tagUpgradeFileInfo* info, int svrId, const char* fileName);

private:
    static _tagDevTransferParams Build(const char* devIdno, const _tagUpgradeFileInfo* info, int svrId,
                                       const char* fileName);
};
