#pragma once
// The server generation the client talks to: version 2 is the seventh
// generation ("V7"), every other value, 0 included, the sixth ("V6").
// Set by the main program after login; read from any thread.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <atomic>
#include <cstdint>

class DESKBASE_API CSvrVer {
public:
    CSvrVer() = default;
    CSvrVer(const CSvrVer& other) : m_nSvrVer(other.m_nSvrVer.load()) {}
    CSvrVer& operator=(const CSvrVer& other)
    {
        m_nSvrVer = other.m_nSvrVer.load();
        return *this;
    }

    void SetSvrVer(int nVersion);
    int GetSvrVer() const;
    bool IsSvrVerV7() const;
    bool IsSvrVerV6() const;

private:
    bool IsSvrVer(int nVersion) const;

    // Written on the main thread, read anywhere: atomic so that the reads are
    // well-defined; relaxed order is enough for a lone value.
    std::atomic<int32_t> m_nSvrVer{0};
};

DESKBASE_STATIC_OBJECT(CSvrVer);

// Whether the process talks to a seventh-generation server.
inline bool ServerIsV7() { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); }
