#pragma once
// Fetches a device's parameter file through the data server that serves the
// device: a receive session of the login's directory server whose data
// records (record kind 16) go to the data callback as
// fn(data, length, word, user).
#include "libsvrlink/session/data_recv.h"

class CIGetDevCfg : public CIDataRecvEx {
public:
    explicit CIGetDevCfg(const char* devIdno);
    ~CIGetDevCfg() override;

    const _tagSessionParams& Params() const { return m_params; }

protected:
    void OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length) override;
};
