#include "libsvrlink/subscribe/subscribe_base.h"

#include "libsvrlink/login/login_state.h"

CSubscribeBase::CSubscribeBase(int kind)
{
    SUBSLINK_OpenSubscribe(&m_handle, kind);
    const LoginServer server = LoginCurrentServer();
    SUBSLINK_SetSubsServer(m_handle, server.host.c_str(), server.port);
    SUBSLINK_SetSubsDataCB(m_handle, this, &CSubscribeBase::SubsDataEntry);
}

CSubscribeBase::~CSubscribeBase()
{
    CloseSubscribe();
}

void CSubscribeBase::CloseSubscribe()
{
    if (m_handle != nullptr) {
        SUBSLINK_CloseSubscribe(m_handle);
        m_handle = nullptr;
    }
}

void CSubscribeBase::SubsDataEntry(int value1, const uint8_t* record, int length, int value4, void* user)
{
    if (user != nullptr)
        static_cast<CSubscribeBase*>(user)->OnSubsData(value1, record, length, value4);
}
