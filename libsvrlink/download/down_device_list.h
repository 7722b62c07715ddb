#pragma once
// Downloads of the device list, the device status and the device addresses.
#include "libsvrlink/download/down_config.h"

#include <cstdint>

// The server kind whose device list is CIDownConfigDevJT808.
constexpr uint32_t kDownJT808ServerKind = 2;

// The device list: CIDownConfigDevEx, or CIDownConfigDevJT808 on a server of
// kind 2.
class CIDownDevList : public CIDownConfig {
public:
    using CIDownConfig::CIDownConfig;
    // Non-zero selects the extended request where there is one.
    virtual void SetCharEx(int flag) = 0;
};

// Groups (1) and vehicles (0).
class CIDownConfigDevEx : public CIDownDevList {
public:
    CIDownConfigDevEx();
    void SetCharEx(int flag) override;

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Groups (1), vehicles (0) and relations (4); or the whole reply to the raw
// callback (5) when one is set.
class CIDownConfigDevJT808 : public CIDownDevList {
public:
    CIDownConfigDevJT808();
    void SetCharEx(int /*flag*/) override {}

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// One running state per device asked for (1); or the whole reply to the raw
// callback (1) when one is set.
class CIDownConfigDevStatus : public CIDownConfig {
public:
    CIDownConfigDevStatus();
    // ids: count 32-byte device ids (count <= 0: none).
    void SetDevices(const char* ids, int count);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;

private:
    uint32_t m_count = 0;
};

// Device addresses (1).
class CIDownDevIP : public CIDownConfig {
public:
    CIDownDevIP();
    void SetDevices(const char* ids, int count);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// The device list of the login's server kind.
CIDownDevList* NewDownDevList();
