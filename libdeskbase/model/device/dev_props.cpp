// The device's property switches: callers pass the index as a literal, so
// the numbering is part of the interface.
#include "libdeskbase/model/device/dev_props.h"

#include "libdeskbase/model/device/dev_base.h"

// Hands a numbered question to the matching getter and returns its answer as an int. The switch
// keeps no state and takes no lock itself; locking is left to the getters, so two calls in a row
// can see different status records.
int CDevBase::GetDevInt(int index)
{
    switch (index) {
    case DEV_INT_ID: return GetDevID();
    case DEV_INT_CHN_COUNT: return GetChnCount();
    case DEV_INT_TYPE: return GetDevType();
    case DEV_INT_TYPE_EX: return GetDevTypeEx();
    case DEV_INT_IOIN_COUNT: return GetIOInCount();
    case DEV_INT_PORT: return GetPort();
    // In CDevStatus this is 1, 16 or 256, the EDevCostState values, so callers must compare with
    // those and not treat it as a yes/no flag.
    case DEV_INT_COST_STATE: return GetCostState();
    case DEV_INT_IO_COUNT: return GetIOCount();
    case DEV_INT_PROTOCOL: return GetProtocol();
    case DEV_INT_FACTORY_TYPE: return GetFactoryType();
    case DEV_INT_DISK_TYPE: return GetDiskType();
    case DEV_INT_ATTR258: return GetAttr258();
    // Asking does not clear the flag in CDevStatus; it stays 1 until SetUpdateVehiRunning is
    // called.
    case DEV_INT_STATUS_UPDATED: return IsStatusUpdated();
    case DEV_INT_HAS_STATUS: return HasStatus();
    case DEV_INT_ONLINE: return GetOnline();
    case DEV_INT_LOST: return IsLost();
    case DEV_INT_ARREARS: return IsArrears();
    case DEV_INT_ALARM: return GetAlarm();
    case DEV_INT_PROTOCOL1: return IsProtocol1();
    case DEV_INT_PROTOCOL6: return IsProtocol6();
    // The factory numbers have gaps: 15, 19 and 23 have no case here and would end in the default.
    case DEV_INT_FACTORY_1: return IsFactory1();
    case DEV_INT_FACTORY_2: return IsFactory2();
    case DEV_INT_FACTORY_3: return IsFactory3();
    case DEV_INT_FACTORY_4: return IsFactory4();
    case DEV_INT_FACTORY_5: return IsFactory5();
    case DEV_INT_FACTORY_6: return IsFactory6();
    case DEV_INT_FACTORY_7: return IsFactory7();
    case DEV_INT_FACTORY_8: return IsFactory8();
    case DEV_INT_FACTORY_9: return IsFactory9();
    case DEV_INT_FACTORY_10: return IsFactory10();
    case DEV_INT_FACTORY_11: return IsFactory11();
    case DEV_INT_FACTORY_12: return IsFactory12();
    case DEV_INT_FACTORY_13: return IsFactory13();
    case DEV_INT_FACTORY_14: return IsFactory14();
    case DEV_INT_FACTORY_16: return IsFactory16();
    case DEV_INT_FACTORY_17: return IsFactory17();
    case DEV_INT_FACTORY_18: return IsFactory18();
    case DEV_INT_FACTORY_20: return IsFactory20();
    case DEV_INT_FACTORY_21: return IsFactory21();
    case DEV_INT_FACTORY_22: return IsFactory22();
    case DEV_INT_FACTORY_24: return IsFactory24();
    case DEV_INT_PROTOCOL6_GROUP: return IsProtocol6Group();
    case DEV_INT_PARSE_ADDR_STATE: return GetParseAddressState();
    // The getters followed by `? 1 : 0` are brought to exactly 0 or 1; the others pass their value
    // through unchanged.
    case DEV_INT_PARSE_ADDR_OK: return IsParseAddressOK() ? 1 : 0;
    case DEV_INT_IS_VORU: return IsTypeVORU();
    case DEV_INT_IS_DVS: return IsTypeDVS();
    case DEV_INT_MOBILE_STYLE: return IsMobileStyle();
    case DEV_INT_VEHICLE_STYLE: return IsVehicleStyle();
    case DEV_INT_IS_WIFI: return IsTypeWifi();
    // Protocol 6 is asked through three separate getters, IsProtocol6, IsProtocol6Group and
    // CheckProtocol6, so the three indexes are not interchangeable.
    case DEV_INT_IS_PROTOCOL6: return CheckProtocol6();
    case DEV_INT_MAIN: return IsMainDevice() ? 1 : 0;
    // The cases follow no numeric order; the enumerator alone ties an index to its getter, so the
    // order of these lines has no effect.
    case DEV_INT_MOUDLE0: return IsMoudle0() ? 1 : 0;
    case DEV_INT_MOUDLE5: return IsMoudle5() ? 1 : 0;
    case DEV_INT_MOUDLE6: return IsMoudle6() ? 1 : 0;
    case DEV_INT_MOUDLE8: return IsMoudle8() ? 1 : 0;
    case DEV_INT_MOUDLE3: return IsMoudle3() ? 1 : 0;
    case DEV_INT_MOUDLE1: return IsMoudle1() ? 1 : 0;
    case DEV_INT_MOUDLE2: return IsMoudle2() ? 1 : 0;
    case DEV_INT_MOUDLE4: return IsMoudle4() ? 1 : 0;
    case DEV_INT_MOUDLE7: return IsMoudle7() ? 1 : 0;
    case DEV_INT_MOUDLE9: return IsMoudle9() ? 1 : 0;
    case DEV_INT_MOUDLE10: return IsMoudle10() ? 1 : 0;
    case DEV_INT_NET_3G: return IsNet3G();
    case DEV_INT_ENABLE_UPGRADE: return IsEnableUpgrade();
    // An unknown index answers 0, which a caller cannot tell from a getter's real 0.
    default: return 0;
    }
}

// Only the channel, input, extra and IO name cases use sub; the remaining cases ignore it.
std::wstring CDevBase::GetDevStr(int index, int sub)
{
    switch (index) {
    case DEV_STR_VEHI_NAME: return GetVehicleName();
    case DEV_STR_IDNO: return GetIDNO();
    case DEV_STR_CHN_NAME: return GetChnName(sub);
    case DEV_STR_SIM: return GetSim();
    case DEV_STR_IOIN_NAME: return GetIOInNameEx(sub);
    case DEV_STR_EXTRA_NAME: return GetExtraName(sub);
    case DEV_STR_TEXT_A: return GetTextA();
    case DEV_STR_TEXT_B: return GetTextB();
    case DEV_STR_TEXT_C: return GetTextC();
    case DEV_STR_TEXT_D: return GetTextD();
    case DEV_STR_TEXT_E: return GetTextE();
    case DEV_STR_REC_TEXT: return GetRecText();
    case DEV_STR_IP: return GetIP();
    case DEV_STR_POSITION: return GetPositionText();
    case DEV_STR_CITY: return GetCityText();
    // sub counts from 0: in CDevDvs, sub 2 with a blank name gives "IO_3".
    case DEV_STR_IO_NAME: return GetIOName(sub);
    default: return {};
    }
}
