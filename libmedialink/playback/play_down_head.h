#pragma once
// The head of a playback download file, built from the played record and the
// session's start values.
#include "base/media_records.h"

#include <cstdint>

// endOffsetMs 0: the record's end.
_tagPlayDownHead PlayDownHeadMake(const _tagGPSFile& file, int32_t startOffsetMs, int32_t endOffsetMs);
// Copies the file information words into the head.
void PlayDownHeadSetInfo(_tagPlayDownHead& head, const _tagPlayFileInfo& info);
