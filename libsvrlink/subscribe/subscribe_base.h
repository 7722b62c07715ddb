#pragma once
// The common part of the two subscriptions: a libsubslink subscription of
// one kind, opened towards the login's current server, whose pushed records
// come in on a libsubslink thread and go to the subscription's handler.
#include "components/libsubslink/subslink.h"

#include <cstdint>

class CSubscribeBase {
public:
    // Opens the subscription (kind 2 running state, 3 alarms) at the login's
    // current server; a failed open leaves the handle 0.
    explicit CSubscribeBase(int kind);
    virtual ~CSubscribeBase();
    CSubscribeBase(const CSubscribeBase&) = delete;
    CSubscribeBase& operator=(const CSubscribeBase&) = delete;

    // One pushed record; values 1 and 4 are not used.
    virtual void OnSubsData(int value1, const uint8_t* record, int length, int value4) = 0;

    SUBSLINK_HANDLE Handle() const { return m_handle; }

protected:
    // Closes the subscription: no record arrives after it returns. Every
    // derived destructor calls it first, so no record meets a half-destroyed
    // object.
    void CloseSubscribe();

    SUBSLINK_HANDLE m_handle = nullptr;

private:
    static void SubsDataEntry(int value1, const uint8_t* record, int length, int value4, void* user);
};
