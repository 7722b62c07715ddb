// The device's property switches: callers pass the index as a literal, so
// the numbering is part of the interface.
#include "libdeskbase/model/dev_base.h"

// Each answer goes through the ordinary getters, so an override in a derived class counts wherever
// the getter is virtual. The signed char getters widen with their sign: a protocol or factory type
// of -1 comes back as -1, not 255.
int CDevBase::GetDevInt(int index)
{
    switch (index) {
    case 1: return GetDevID();
    case 2: return GetChnCount();
    case 3: return GetDevType();
    case 4: return GetDevTypeEx();
    case 5: return GetIOInCount();
    case 6: return GetPort();
    case 7: return GetCostState();
    // In the base class this equals index 5, because GetIOCount forwards to GetIOInCount.
    case 8: return GetIOCount();
    case 9: return GetProtocol();
    case 10: return GetFactoryType();
    case 11: return GetDiskType();
    case 12: return GetAttr258();
    case 13: return IsStatusUpdated();
    case 14: return HasStatus();
    case 15: return GetOnline();
    case 17: return IsLost();
    case 18: return IsArrears();
    case 19: return GetAlarm();
    case 20: return IsProtocol1();
    case 21: return IsProtocol6();
    case 22: return IsFactory1();
    case 23: return IsFactory2();
    case 24: return IsFactory3();
    case 25: return IsFactory4();
    case 26: return IsFactory5();
    case 27: return IsFactory6();
    case 28: return IsFactory7();
    case 29: return IsFactory8();
    case 30: return IsFactory9();
    case 31: return IsFactory10();
    case 32: return IsFactory11();
    case 33: return IsFactory12();
    case 34: return IsFactory13();
    case 35: return IsFactory14();
    // Up to index 35 the index is the factory number plus 21, so 22 asks IsFactory1. From here the
    // numbers without a test are skipped: 36 asks IsFactory16 and 42 asks IsFactory24.
    case 36: return IsFactory16();
    case 37: return IsFactory17();
    case 38: return IsFactory18();
    case 39: return IsFactory20();
    case 40: return IsFactory21();
    case 41: return IsFactory22();
    case 42: return IsFactory24();
    case 43: return IsProtocol6Group();
    case 44: return GetParseAddressState();
    case 45: return IsParseAddressOK() ? 1 : 0;
    case 48: return IsTypeVORU();
    case 49: return IsTypeDVS();
    case 50: return IsMobileStyle();
    case 51: return IsVehicleStyle();
    case 52: return IsTypeWifi();
    // Index 21 asks the virtual IsProtocol6; this one reads the protocol straight from the
    // relation record.
    case 53: return CheckProtocol6();
    case 54: return IsMainDevice() ? 1 : 0;
    case 55: return IsMoudle0() ? 1 : 0;
    // Indices 55 to 65 do not follow the digits in the method names: 56 asks IsMoudle5 and 59 asks
    // IsMoudle3.
    case 56: return IsMoudle5() ? 1 : 0;
    case 57: return IsMoudle6() ? 1 : 0;
    case 58: return IsMoudle8() ? 1 : 0;
    case 59: return IsMoudle3() ? 1 : 0;
    case 60: return IsMoudle1() ? 1 : 0;
    case 61: return IsMoudle2() ? 1 : 0;
    case 62: return IsMoudle4() ? 1 : 0;
    case 63: return IsMoudle7() ? 1 : 0;
    case 64: return IsMoudle9() ? 1 : 0;
    case 65: return IsMoudle10() ? 1 : 0;
    case 66: return IsNet3G();
    case 68: return IsEnableUpgrade();
    // The gaps 16, 46, 47 and 67 end here like any unknown index, so a caller cannot tell them
    // from a property that is 0.
    default: return 0;
    }
}

// Only indices 3, 5, 6 and 16 use sub; the others ignore it.
std::wstring CDevBase::GetDevStr(int index, int sub)
{
    switch (index) {
    case 1: return GetVehicleName();
    case 2: return GetIDNO();
    case 3: return GetChnName(sub);
    case 4: return GetSim();
    case 5: return GetIOInNameEx(sub);
    case 6: return GetExtraName(sub);
    case 7: return GetTextA();
    case 8: return GetTextB();
    case 9: return GetTextC();
    case 10: return GetTextD();
    case 11: return GetTextE();
    case 12: return GetRecText();
    case 13: return GetIP();
    // Empty until SetIPPort has been called.
    case 14: return GetPositionText();
    case 15: return GetCityText();
    case 16: return GetIOName(sub);
    default: return {};
    }
}
