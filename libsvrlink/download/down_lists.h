#pragma once
// Downloads of the configuration lists: application information, alarm
// shield, map tables, users, settings, plans, fences, drive status and the
// offline files and tasks.
#include "libsvrlink/download/down_config.h"

#include <cstdint>

// Application information: the whole reply (1).
class CIDownAppInfo : public CIDownConfig {
public:
    CIDownAppInfo();

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Alarm shield: u32 n, then n u32 values, each handed as a pointer (1).
class CIDownConfigArmShield : public CIDownConfig {
public:
    CIDownConfigArmShield();

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Map tables: a tables (4), then b map lines (5), from byte 12.
class CIDownConfigMapTab : public CIDownConfig {
public:
    CIDownConfigMapTab();

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Sub-users of the value sent: n users (1) from byte 20.
class CIDownSubUserInfo : public CIDownConfig {
public:
    explicit CIDownSubUserInfo(uint32_t value);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// User information: a users (7), then b groups (8), from byte 20.
class CIDownUserInfoEx : public CIDownConfig {
public:
    CIDownUserInfoEx(uint32_t value, uint32_t value2);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;

private:
    [[maybe_unused]] uint32_t m_value2; // kept, not sent
};

// u32 n, then n records of one size from byte 4, each (1).
class CIDownCountedList : public CIDownConfig {
public:
    // anyUser: records go to the record function whenever it is set.
    CIDownCountedList(uint16_t command, size_t recordSize, bool anyUser);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;

private:
    size_t m_recordSize;
    bool m_anyUser;
};

class CIDownDevOliResistance : public CIDownCountedList {
public:
    CIDownDevOliResistance();
};

class CIDownDevSnapshotPlan : public CIDownCountedList {
public:
    CIDownDevSnapshotPlan();
};

class CIDownDevFence : public CIDownCountedList {
public:
    CIDownDevFence();
};

class CIDownVehiDriveStatus : public CIDownCountedList {
public:
    CIDownVehiDriveStatus();
};

// Offline-file information: the 132-byte request block; the records (1)
// whenever the record function is set and the reply is not empty.
class CIDownOflFileInfo : public CIDownCountedList {
public:
    CIDownOflFileInfo();
    void SetFileInfo(int value1, int value2, int value3, int value4, int value5);
    // text may be null (kept as it was); a null time is zero.
    void SetQueryInfo(const char* text, const SYSTEMTIME* begin, const SYSTEMTIME* end);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Offline tasks: the whole reply (1) when it is not empty.
class CIDownDevOflTask : public CIDownConfig {
public:
    CIDownDevOflTask();
    void SetTaskInfo(const char* text, int value);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};
