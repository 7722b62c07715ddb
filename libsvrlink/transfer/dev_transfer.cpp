/*
 * Builds the parameter block of three requests that concern a file on the server. Each request
 * class fills its block in a static function, and the shared base copies it whole into the
 * session's m_params. Replies go on unchanged to OnReplyFrame.
 */
#include "libsvrlink/transfer/dev_transfer.h"

#include "libsvrlink/transfer/transfer_text.h"

#include <cstring>

CIDevTransfer::CIDevTransfer(const _tagDevTransferParams& params)
{
    // The block is copied as raw bytes into the session's general parameter type, so a field added
    // to one needs the same room in the other.
    static_assert(sizeof(params) == sizeof(m_params));
    std::memcpy(&m_params, &params, sizeof(m_params));
}

// Stops sending before this class is torn down, while OnReply still resolves to it.
CIDevTransfer::~CIDevTransfer() { StopSend(); }

_tagDevTransferParams CIDevTransfer::Common(uint32_t kind, const char* devIdno, int svrId, const char* fileName)
{
    // Starts from zero, so fields that a request does not use stay zero.
    _tagDevTransferParams params{};
    params.uiKind = kind;
    TransferCopyText(params.szDevIDNO, devIdno);
    params.iSvrID = svrId;
    TransferCopyText(params.szFileName, fileName);
    return params;
}

_tagDevTransferParams CIDevTransfer::Params() const
{
    _tagDevTransferParams params;
    std::memcpy(&params, &m_params, sizeof(params));
    return params;
}

void CIDevTransfer::OnReply(uint8_t type, const uint8_t* payload, uint32_t length)
{
    OnReplyFrame(type, payload, length);
}

CISetDevCfg::CISetDevCfg(const char* devIdno, int svrId, const char* fileName)
    : CIDevTransfer(Common(kTransferKindSetDevCfg, devIdno, svrId, fileName))
{
}

CULDevUploadFile::CULDevUploadFile(const char* devIdno, int fileKind, const char* devFileName, int svrId,
                                   const char* fileName)
    : CIDevTransfer(Build(devIdno, fileKind, devFileName, svrId, fileName))
{
}

// Static because it runs before the base is constructed, when no member may be touched yet.
_tagDevTransferParams CULDevUploadFile::Build(const char* devIdno, int fileKind, const char* devFileName, int svrId,
                                              const char* fileName)
{
    _tagDevTransferParams params = Common(kTransferKindDevUploadFile, devIdno, svrId, fileName);
    params.iFileKind = fileKind;
    TransferCopyText(params.szDevFileName, devFileName);
    return params;
}

CULUpgradeDevice::CULUpgradeDevice(const char* devIdno, const _tagUpgradeFileInfo* info, int svrId,
                                   const char* fileName)
    : CIDevTransfer(Build(devIdno, info, svrId, fileName))
{
}

_tagDevTransferParams CULUpgradeDevice::Build(const char* devIdno, const _tagUpgradeFileInfo* info, int svrId,
                                              const char* fileName)
{
    _tagDevTransferParams params = Common(kTransferKindUpgradeDevice, devIdno, svrId, fileName);
    // Without information the upgrade part stays zero and the request is still built.
    if (info != nullptr)
        params.upgrade = *info;
    return params;
}
