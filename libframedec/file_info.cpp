/*
 * Copies three fields with memcpy, after compile-time checks pin where they lie in the block.
 */
#include "libframedec/file_info.h"

#include <cstddef>
#include <cstring>

static_assert(offsetof(PLAYCORE_FILE_INFO, stBegin) == 0);
static_assert(offsetof(PLAYCORE_FILE_INFO, uiTotalMs) == 16);
static_assert(offsetof(PLAYCORE_FILE_INFO, uiChannel) == 20);

void CopyFileInfo(const PLAYCORE_FILE_INFO& block, AVDEC_FILE_INFO& record)
{
    std::memcpy(&record.stBegin, &block.stBegin, sizeof(record.stBegin));
    std::memcpy(&record.uiTotalMs, &block.uiTotalMs, sizeof(record.uiTotalMs));
    // The channel's bits pass unchanged from the unsigned field to the signed one.
    std::memcpy(&record.iChannel, &block.uiChannel, sizeof(record.iChannel));
}
