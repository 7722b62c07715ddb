/*
 * Passes received parameter-file records to the session's data callback and drops records of other
 * kinds.
 */
#include "libsvrlink/transfer/dev_cfg_fetch.h"

#include "base/transfer_records.h"
#include "libsvrlink/transfer/transfer_text.h"

#include <climits>
#include <cstring>

CIGetDevCfg::CIGetDevCfg(const char* devIdno)
{
    m_params.uiKind = kRecvKindDevCfg;
    TransferCopyText(m_params.szDevIDNO, devIdno);
}

// Stops receiving while OnRecord still resolves to this class.
CIGetDevCfg::~CIGetDevCfg() { StopRecv(); }

void CIGetDevCfg::OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length)
{
    uint32_t word = 0;
    uint32_t kind = 0;
    std::memcpy(&word, words, sizeof(word));
    std::memcpy(&kind, words + sizeof(word), sizeof(kind));
    // The callback takes an int, so a longer record is dropped rather than passed with a wrapped
    // length.
    if (kind != kDevCfgRecordKind || length > INT_MAX)
        return;
    CallDataCB(data, static_cast<int>(length), word);
}
