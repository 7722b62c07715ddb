#pragma once
// The one-shot changes of the configuration lists (add, set, copy, delete):
// each is built with its whole request, started at once and released with
// SVRLINK_CMDReleaseHandle. Counts <= 0 (or a missing list) send none.
#include "libsvrlink/download/down_config.h"

#include <cstdint>

class CIDownOneShot : public CIDownConfig {
public:
    // How the reply reaches the record callback as (1, ...).
    enum class Answer {
        Zero,        // (1, 0)
        FirstValue,  // (1, the reply's first u32)
        Payload,     // (1, the whole reply)
    };
    CIDownOneShot(uint16_t command, Answer answer);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;

private:
    Answer m_answer;
};

// line: kDownMapLineSize bytes.
class CIDownConfigAddMapLine : public CIDownOneShot {
public:
    explicit CIDownConfigAddMapLine(const void* line);
};

// records: count of kDownOilResistanceSize bytes.
class CIDownSetDevOliResistance : public CIDownOneShot {
public:
    CIDownSetDevOliResistance(const void* records, int count);
};

// records: count of kDownSnapshotPlanSize bytes.
class CIDownSetDevSnapshotPlan : public CIDownOneShot {
public:
    CIDownSetDevSnapshotPlan(const void* records, int count);
};

// fence: kDownFenceSize bytes; ids: count device ids.
class CIDownSetDevDevFence : public CIDownOneShot {
public:
    CIDownSetDevDevFence(const void* fence, const char* ids, int count);
};

class CIDownDelDevDevFence : public CIDownOneShot {
public:
    CIDownDelDevDevFence(const uint32_t* fenceIds, int count);
};

// task: kDownOflTaskSize bytes.
class CIDownSetDevOflTask : public CIDownOneShot {
public:
    explicit CIDownSetDevOflTask(const void* task);
};

class CIDownSetMulDevOflTask : public CIDownOneShot {
public:
    CIDownSetMulDevOflTask(const char* ids, int count, int valueA, int valueB);
};

class CIDownCopyDevOflTask : public CIDownOneShot {
public:
    CIDownCopyDevOflTask(const char* ids, int value, int count, const char* text);
};

class CIDownDelDevOflTask : public CIDownOneShot {
public:
    CIDownDelDevOflTask(const char* ids, int count);
};

// records: count of kDownDloadTaskSize bytes.
class CIDownSetDevDloadTask : public CIDownOneShot {
public:
    CIDownSetDevDloadTask(const void* records, int count);
};

class CIDownDelDevDloadTask : public CIDownOneShot {
public:
    CIDownDelDevDloadTask(const uint32_t* taskIds, int count);
};
