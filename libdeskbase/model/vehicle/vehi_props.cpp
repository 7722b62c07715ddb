// The vehicle's property switches: callers pass the index as a literal, so
// the numbering (vehi_props.h) is part of the interface. Each index calls one
// operation; booleans become 0 or 1. The switches take no lock of their own
// except where a caller's device handle must be checked against the list.
#include "libdeskbase/model/vehicle/vehi_props.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <algorithm>

// An index without a case answers 0, which a caller can't tell from a property whose value is 0.
int CVehicleBase::GetDevInt(int index)
{
    switch (index) {
    case VEHI_INT_ID: return GetID();
    case VEHI_INT_CHN_COUNT: return GetChnCount();
    case VEHI_INT_DEV_TYPE: return GetDevType();
    case VEHI_INT_DEV_TYPE_EX: return GetDevTypeEx();
    case VEHI_INT_ICON_TYPE: return GetIconType();
    case VEHI_INT_GROUP_ID: return GetGroup();
    case VEHI_INT_IO_COUNT: return GetIOCount();
    // Answers the value last stored through SetAlarm; it is not worked out from the status record
    // here.
    case VEHI_INT_ALARM: return GetAlarm();
    case VEHI_INT_PARSE_ADDR_OK: return IsParseAddressOK() ? 1 : 0;
    case VEHI_INT_COST_STATE: return GetCostState();
    case VEHI_INT_MAIN_DEV_ID: return GetMainDevID();
    // Counts list entries, null ones included, whereas GetDevInfo with VEHI_DEV_BY_ORDER skips
    // null entries.
    case VEHI_INT_DEV_COUNT: return GetDevCount();
    case VEHI_INT_STATE: return GetVehiState();
    // Also 1 for a vehicle without devices, since nothing disagrees.
    case VEHI_INT_DEVS_AGREE_MOUDLE0: return IsAllSameMoudle0();
    // The cases that ask the main device, here and below, answer 0 when the vehicle has no device.
    case VEHI_INT_PROTOCOL: return GetMainProtocol();
    case VEHI_INT_FACTORY_TYPE: return GetMainFactoryType();
    // 1 as soon as one device is online, whether or not it is the main one.
    case VEHI_INT_ONLINE: return IsOnline();
    case VEHI_INT_FACTORY_1: return IsMainFactory1();
    case VEHI_INT_FACTORY_2: return IsMainFactory2();
    case VEHI_INT_FACTORY_3: return IsMainFactory3();
    case VEHI_INT_FACTORY_4: return IsMainFactory4();
    case VEHI_INT_FACTORY_5: return IsMainFactory5();
    case VEHI_INT_FACTORY_6: return IsMainFactory6();
    case VEHI_INT_FACTORY_7: return IsMainFactory7();
    case VEHI_INT_FACTORY_8: return IsMainFactory8();
    case VEHI_INT_FACTORY_9: return IsMainFactory9();
    case VEHI_INT_FACTORY_10: return IsMainFactory10();
    case VEHI_INT_FACTORY_11: return IsMainFactory11();
    case VEHI_INT_FACTORY_12: return IsMainFactory12();
    case VEHI_INT_FACTORY_13: return IsMainFactory13();
    case VEHI_INT_FACTORY_14: return IsMainFactory14();
    case VEHI_INT_PROTOCOL6_GROUP: return IsMainProtocol6Group();
    case VEHI_INT_GPS_TIME_VALID: return IsGpsTimeValid();
    case VEHI_INT_STATUS_UPDATED: return IsStatusUpdated();
    case VEHI_INT_HAS_STATUS: return HasStatus();
    case VEHI_INT_PARSE_ADDR_STATE: return GetParseAddressState();
    // The first nonzero answer of a device in list order, passed on as it is, so test it against 0
    // and not against 1.
    case VEHI_INT_LOST: return IsLost();
    case VEHI_INT_ARREARS: return IsArrears();
    case VEHI_INT_IO_STATUS_ALARM: return GetIOStatusAlarm();
    case VEHI_INT_ANY_MOUDLE0: return IsAnyMoudle0() ? 1 : 0;
    case VEHI_INT_HAS_CHANNEL: return HasChannel() ? 1 : 0;
    case VEHI_INT_ANY_MOUDLE6: return IsAnyMoudle6() ? 1 : 0;
    case VEHI_INT_ANY_MOUDLE8: return IsAnyMoudle8() ? 1 : 0;
    case VEHI_INT_ANY_MOUDLE3: return IsAnyMoudle3() ? 1 : 0;
    // Asks the main device alone, unlike the neighbouring cases, which search the whole list.
    case VEHI_INT_MAIN_MOUDLE1: return IsMainMoudle1();
    case VEHI_INT_MAIN_MOUDLE2: return IsMainMoudle2();
    case VEHI_INT_ANY_MOUDLE4: return IsAnyMoudle4() ? 1 : 0;
    case VEHI_INT_MAIN_MOUDLE7: return IsMainMoudle7();
    case VEHI_INT_ANY_MOUDLE9: return IsAnyMoudle9() ? 1 : 0;
    case VEHI_INT_ANY_MOUDLE10: return IsAnyMoudle10() ? 1 : 0;
    case VEHI_INT_ANY_VORU: return IsAnyTypeVORU();
    case VEHI_INT_ANY_DVS: return IsAnyTypeDVS();
    case VEHI_INT_ANY_MOBILE_STYLE: return IsAnyMobileStyle();
    case VEHI_INT_ANY_VEHICLE_STYLE: return IsAnyVehicleStyle();
    case VEHI_INT_ANY_WIFI: return IsAnyTypeWifi();
    case VEHI_INT_ANY_PROTOCOL6: return IsAnyProtocol6();
    case VEHI_INT_V7_STATE: return GetV7State();
    default: return 0;
    }
}

std::wstring CVehicleBase::GetDevStr(int index, long sub)
{
    // Name indices take a zero-based index; out-of-range ones give the
    // default name.
    const unsigned item = static_cast<unsigned>(sub);
    // A negative sub wraps to a huge index, -1 to 4294967295, and so falls under the out-of-range
    // rule.
    switch (index) {
    case VEHI_STR_NAME: return GetName();
    case VEHI_STR_MAIN_IDNO: return GetMainIDNO();
    case VEHI_STR_CHN_NAME: return GetChnName(item);
    case VEHI_STR_MAIN_SIM: return GetMainSim();
    case VEHI_STR_NAME_EX: return GetNameEx();
    case VEHI_STR_IO_NAME: return GetIOName(item);
    case VEHI_STR_EXTRA_NAME: return GetExtraName(item);
    case VEHI_STR_TEXT_F: return GetTextF();
    case VEHI_STR_TEXT_G: return GetTextG();
    case VEHI_STR_GPS_TIME: return GetGpsTimeText();
    // The stored address when there is one, else the stored position formatted as text.
    case VEHI_STR_POSITION: return GetPositionText();
    case VEHI_STR_CITY: return GetCityText();
    case VEHI_STR_TEXT_A: return GetTextA();
    case VEHI_STR_TEXT_B: return GetTextB();
    case VEHI_STR_TEXT_C: return GetTextC();
    case VEHI_STR_TEXT_D: return GetTextD();
    case VEHI_STR_TEXT_E: return GetTextE();
    case VEHI_STR_ELE_DECLARATION: return GetEleDeclaration();
    case VEHI_STR_DRIVER_NAME: return GetDriverName();
    case VEHI_STR_DRIVER_ID: return GetDriverID();
    case VEHI_STR_LICENSE: return GetLicense();
    case VEHI_STR_ORG_NAME: return GetOrgName();
    case VEHI_STR_DEV_IDNO_LIST: return GetDevIDNOList();
    case VEHI_STR_ONLINE_TEXT: return GetOnlineText();
    case VEHI_STR_STATE_TEXT: return GetStateText();
    case VEHI_STR_PLATE_COLOR: return GetPlateColorText();
    case VEHI_STR_TREE_LABEL: return GetTreeLabel();
    case VEHI_STR_NAME_DEV_IDNO: {
        // 0 is not a handle here but the request for the main device.
        if (sub == 0)
            return GetNameWithDevIDNO(nullptr);
        // The handle comes from the caller: only a live device that this
        // vehicle holds is used. The list lock keeps it listed meanwhile.
        CAutoLock lock(&m_lock);
        // The handle is looked up as a plain number first. Nothing reads through it until it has
        // passed both this test and the search of the list.
        if (!deskbase::IsLive(sub, deskbase::ObjKind::Device))
            return {};
        // GetDevList takes m_lock again while it is held here, so this relies on a lock that its
        // owner may enter twice.
        const std::vector<CDevBase*> devices = GetDevList();
        const auto found = std::find(devices.begin(), devices.end(), reinterpret_cast<CDevBase*>(sub));
        if (found == devices.end())
            return {};
        // Still under the list lock, so the device can't be removed and deleted before its number
        // is read.
        return GetNameWithDevIDNO(*found);
    }
    case VEHI_STR_V7_STATE: return GetV7StateText();
    default: return {};
    }
}

// The vehicle keeps ownership of the device answered. The searches give up the list lock on
// return, so the pointer holds only as long as the device stays in the list. Null means no match
// or an unknown selector.
CDevBase* CVehicleBase::GetDevInfo(int selector, int sub)
{
    switch (selector) {
    case VEHI_DEV_MAIN: return GetMainDevice();
    // The channel index counts from 0: FindDevByChn adds 1, so sub 0 asks the devices for channel
    // 1.
    case VEHI_DEV_BY_CHN: return FindDevByChn(sub);
    // Unlike the channel index, the output and input numbers reach the devices unchanged.
    case VEHI_DEV_BY_IOOUT: return FindDevByIOOut(sub);
    case VEHI_DEV_BY_IOIN: return FindDevByIOIn(sub);
    case VEHI_DEV_BY_ID: return FindDevByID(sub);
    // The last device that fails the IsMoudle0 test, or the first device when all of them pass it.
    case VEHI_DEV_NO_MOUDLE0_OR_FIRST: return FindLastNoMoudle0OrFirst();
    case VEHI_DEV_PROTOCOL6: return FindFirstProtocol6();
    case VEHI_DEV_NOT_PROTOCOL6: return FindFirstNotProtocol6();
    case VEHI_DEV_LAST_MOUDLE0: return FindLastMoudle0();
    case VEHI_DEV_LAST_NO_MOUDLE0: return FindLastNoMoudle0();
    // Counts from 1: sub 1 is the first device, and 0 or a negative number gives null.
    case VEHI_DEV_BY_ORDER: return GetDevByOrder(sub);
    case VEHI_DEV_FIRST_MOUDLE0: return FindFirstMoudle0();
    case VEHI_DEV_FIRST_MOUDLE5: return FindFirstMoudle5();
    case VEHI_DEV_FIRST_MOUDLE6: return FindFirstMoudle6();
    case VEHI_DEV_FIRST_MOUDLE8: return FindFirstMoudle8();
    case VEHI_DEV_FIRST_MOUDLE3: return FindFirstMoudle3();
    case VEHI_DEV_FIRST_MOUDLE1: return FindFirstMoudle1();
    case VEHI_DEV_FIRST_MOUDLE2: return FindFirstMoudle2();
    case VEHI_DEV_FIRST_MOUDLE4: return FindFirstMoudle4();
    case VEHI_DEV_FIRST_MOUDLE7: return FindFirstMoudle7();
    default: return nullptr;
    }
}
