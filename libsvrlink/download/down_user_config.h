#pragma once
// The downloads that answer through the sub-kind or the raw callback: the
// user's configuration, the reminders and the transparent data.
#include "libsvrlink/download/down_config.h"

#include <cstdint>

// User configuration: the sections named by the reply's flags, each to the
// sub-kind callback (1, section number, section).
class CIDownConfigUserConfig : public CIDownConfig {
public:
    CIDownConfigUserConfig();
    void SetValue(uint32_t value);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};

// Reminders of one kind: (1, kind, record) for each, then (1, 0, end).
class CIDownRemaindInfo : public CIDownConfig {
public:
    // time may be null (zero).
    CIDownRemaindInfo(uint32_t kind, const SYSTEMTIME* time);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;

private:
    uint32_t m_kind;
    size_t m_recordSize;
};

// Sends the caller's bytes and hands the reply to the raw callback (3)
// whenever it is set; no end report on success.
class CIDownConfigDataTransparent : public CIDownConfig {
public:
    CIDownConfigDataTransparent();
    void SetData(const void* data, int length);

protected:
    int ParseReply(const uint8_t* data, size_t length) override;
};
