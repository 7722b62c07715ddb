#pragma once
// Fleet description records of the device-list and application-information
// downloads: the 104-byte group, the 856-byte vehicle, the 960-byte
// vehicle-device relation and the 324-byte application information. Shared by
// the client's device model and the loopback server; integers little-endian,
// texts NUL-terminated inside their field (a full field has no terminator).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Group (104 bytes): a company or a fleet group of the group tree.
struct _tagGPSDEVGroup {
    int32_t nID;             // group id, key in the managers and trees
    char szName[32];         // with the UTF-8 flag only the first 31 bytes are used
    int32_t nParentID;       // group above; 0 (-1 in one edition) is the top level
    char szNameEx[48];       // name continuation, read only with the UTF-8 flag
    int8_t cKind;            // 0 or 1: a company group
    uint8_t ucReserved[15];
};

// Names block shared by the vehicle record (from byte 232) and the relation
// of every device type but 3 (from byte 276): 624 bytes.
struct _tagGPSDevNameBlock {
    uint8_t ucIOCount;           // inputs named 0 to count - 1
    uint8_t ucTempCount;         // temperature sensors (the relation's extra names)
    uint8_t ucPlateColor;
    uint8_t ucReserved1;
    char szChnName[12][16];      // channel names 0 to 11
    char szIONameHigh[4][16];    // input names 8 to 11
    char szIONameLow[8][16];     // input names 0 to 7
    char szTempName[4][16];      // temperature sensor (extra) names 0 to 3
    char szTextA[16];
    char szTextB[16];
    char szTextC[16];
    char szTextD[16];
    char szTextE[16];
    char szTextF[16];            // driver name
    char szTextG[16];            // driver contact
    uint8_t ucReserved2[20];
    char szTextEEx[40];          // continuation of text E
};

// Vehicle (856 bytes).
struct _tagGPSDevInfo {
    int32_t nID;                 // vehicle id, key of the vehicle manager
    char szIDNO[32];             // vehicle number; generation 6: its one terminal's number
    char szName[32];             // generation 6: head of the displayed name
    char szSIM[16];
    int32_t nDevType;            // 1 VORU, 2 mobile device, 3 DVS, 4 Wi-Fi server
    int32_t nDevSubType;
    int32_t nGroup;              // group id
    int32_t nOnline;             // terminal online flag
    uint32_t uiCapability;       // terminal capability bits
    uint8_t ucChnCount;
    uint8_t ucIconType;
    char szNameEx[94];           // name continuation
    int8_t cProtocol;
    int8_t cAttribute;
    int8_t cDiskType;
    int8_t cFactoryType;         // maker type
    int8_t cReserved1;
    uint8_t ucReserved2;
    int8_t cFixGps1;             // fixed-position bytes and values
    int8_t cFixGps2;
    int32_t nFixGpsValue1;
    int32_t nFixGpsValue2;
    int8_t cFeeSwitch;
    int8_t cFeeReserved;
    int8_t cFeeMonths;
    int8_t cFeeDays;
    uint32_t uiFeeStart;         // seconds since 1970-01-01 00:00 UTC
    int8_t cV7State;             // generation-7 state byte
    uint8_t ucReserved3[7];
    _tagGPSDevNameBlock Names;   // 232: same layout as the relation's tail at 276
};

// Tail of a relation as a fixed video server (device type 3) reads it.
struct _tagGPSRelationTailDvs {
    uint8_t ucReserved1[256];
    char szIOName[12][16];       // input names 0 to 11
    char szExtraName[4][16];
    char szTextF[16];
    char szTextG[16];
    uint8_t ucReserved2;
    uint8_t ucExtraCount;
    uint8_t ucReserved3[78];
};

// Tail of a relation as the property view of a mobile-style device reads it.
struct _tagGPSRelationTailProps {
    uint8_t ucStateA;            // 1 and 2 select a language text
    char szPropText1[19];
    char szPropText2[16];
    uint8_t ucReserved1[64];
    char szPropText3[256];
    uint8_t ucStateB;            // 1 and 2 select a language text
    uint8_t ucReserved2[267];
};

// Type-dependent tail of a relation (624 bytes, from byte 276).
union _tagGPSRelationTail {
    _tagGPSDevNameBlock Names;   // every device type but 3
    _tagGPSRelationTailDvs Dvs;  // device type 3
    _tagGPSRelationTailProps Props;
    uint8_t ucBytes[624];
};

// Vehicle-device relation (960 bytes): one terminal of a vehicle.
struct _tagGPSVehiDevRelation {
    int32_t nDevID;              // device id, key of the device manager
    char szVehiIDNO[32];         // owning vehicle's number (generation 7)
    char szDevIDNO[32];          // the terminal's number
    char szSIM[16];
    char szChnList[40];          // comma-separated channel numbers
    char szIOInList[40];         // comma-separated input numbers
    char szIOOutList[40];        // comma-separated output numbers
    char szExtraList[40];        // comma-separated numbers
    uint32_t uiCapability;
    int32_t nDevType;            // 1 VORU, 2 mobile device, 3 DVS, 4 Wi-Fi server
    int32_t nDevSubType;
    uint8_t ucMainDev;           // non-zero: the vehicle's main device
    int8_t cProtocol;
    int8_t cAttribute;
    int8_t cDiskType;
    int8_t cFactoryType;         // maker type
    int8_t cReserved;
    int8_t cFixGps1;
    int8_t cFixGps2;
    int32_t nOnline;
    int32_t nFixGpsValue1;
    int32_t nFixGpsValue2;
    _tagGPSRelationTail Tail;
    char szRecText[60];
};

// Application information (324 bytes), downloaded right after login. Only
// the fields below are known; the rest is carried whole.
struct _tagGPSAppInfo {
    uint8_t ucReserved1[4];
    int32_t nWebPort;            // web server port
    char szWebAddress[288];      // web server address; empty when not named
    uint8_t ucUtf8;              // non-zero: record texts are UTF-8
    int8_t cServerLevel;         // 6 or more: the vehicle counters count kinds 1 and 2
    uint8_t ucReserved2[26];
};

// Device-information change (672 bytes), pushed for one vehicle and merged
// into its record. Two of its fields overlap others and are read by offset:
// the name extension at 596 (over texts D to G) and the continuation of
// text E at 644 (over text G and what follows). Their full widths, 94 and
// 40 bytes, would reach past the record's end; only the bytes inside the
// record are read, the rest of the target field is zero.
struct _tagGPSDEVDevInfo {
    int32_t nID;                 // not read by the merge
    char szName[32];             // vehicle name
    uint8_t ucReserved1[32];
    int32_t nDevType;            // 1: full merge, 3: shifted names, other: common fields only
    uint8_t ucChnCount;
    uint8_t ucIOCount;
    uint8_t ucTempCount;
    uint8_t ucIconType;
    char szChnName[12][16];
    char szIONameHigh[4][16];    // input names 8 to 11
    char szIONameLow[8][16];     // input names 0 to 7
    char szTempName[4][16];
    int32_t nGroup;
    int32_t nOnline;
    char szSIM[16];
    char szTextA[16];
    char szTextB[16];
    char szTextC[16];
    char szTextD[16];
    char szTextE[16];
    char szTextF[16];
    char szTextG[16];
    uint32_t uiCapability;
    int8_t cFeeSwitch;
    int8_t cFeeReserved;
    int8_t cFeeMonths;
    int8_t cFeeDays;
    uint32_t uiFeeStart;
};

#pragma pack(pop)

constexpr size_t kDevInfoNameExOffset = 596;  // the vehicle's name extension
constexpr size_t kDevInfoNameExSize = 672 - 596; // of 94, the bytes inside the record
constexpr size_t kDevInfoTextEExOffset = 644; // continuation of text E
constexpr size_t kDevInfoTextEExSize = 672 - 644; // of 40, the bytes inside the record

static_assert(sizeof(_tagGPSDEVGroup) == 104);
static_assert(offsetof(_tagGPSDEVGroup, szName) == 4);
static_assert(offsetof(_tagGPSDEVGroup, nParentID) == 36);
static_assert(offsetof(_tagGPSDEVGroup, szNameEx) == 40);
static_assert(offsetof(_tagGPSDEVGroup, cKind) == 88);
static_assert(offsetof(_tagGPSDEVGroup, ucReserved) == 89);

static_assert(sizeof(_tagGPSDevNameBlock) == 624);
static_assert(offsetof(_tagGPSDevNameBlock, ucTempCount) == 1);
static_assert(offsetof(_tagGPSDevNameBlock, ucPlateColor) == 2);
static_assert(offsetof(_tagGPSDevNameBlock, szChnName) == 4);
static_assert(offsetof(_tagGPSDevNameBlock, szIONameHigh) == 196);
static_assert(offsetof(_tagGPSDevNameBlock, szIONameLow) == 260);
static_assert(offsetof(_tagGPSDevNameBlock, szTempName) == 388);
static_assert(offsetof(_tagGPSDevNameBlock, szTextA) == 452);
static_assert(offsetof(_tagGPSDevNameBlock, szTextF) == 532);
static_assert(offsetof(_tagGPSDevNameBlock, szTextG) == 548);
static_assert(offsetof(_tagGPSDevNameBlock, ucReserved2) == 564);
static_assert(offsetof(_tagGPSDevNameBlock, szTextEEx) == 584);

static_assert(sizeof(_tagGPSDevInfo) == 856);
static_assert(offsetof(_tagGPSDevInfo, szIDNO) == 4);
static_assert(offsetof(_tagGPSDevInfo, szName) == 36);
static_assert(offsetof(_tagGPSDevInfo, szSIM) == 68);
static_assert(offsetof(_tagGPSDevInfo, nDevType) == 84);
static_assert(offsetof(_tagGPSDevInfo, nDevSubType) == 88);
static_assert(offsetof(_tagGPSDevInfo, nGroup) == 92);
static_assert(offsetof(_tagGPSDevInfo, nOnline) == 96);
static_assert(offsetof(_tagGPSDevInfo, uiCapability) == 100);
static_assert(offsetof(_tagGPSDevInfo, ucChnCount) == 104);
static_assert(offsetof(_tagGPSDevInfo, ucIconType) == 105);
static_assert(offsetof(_tagGPSDevInfo, szNameEx) == 106);
static_assert(offsetof(_tagGPSDevInfo, cProtocol) == 200);
static_assert(offsetof(_tagGPSDevInfo, cAttribute) == 201);
static_assert(offsetof(_tagGPSDevInfo, cDiskType) == 202);
static_assert(offsetof(_tagGPSDevInfo, cFactoryType) == 203);
static_assert(offsetof(_tagGPSDevInfo, cReserved1) == 204);
static_assert(offsetof(_tagGPSDevInfo, cFixGps1) == 206);
static_assert(offsetof(_tagGPSDevInfo, cFixGps2) == 207);
static_assert(offsetof(_tagGPSDevInfo, nFixGpsValue1) == 208);
static_assert(offsetof(_tagGPSDevInfo, nFixGpsValue2) == 212);
static_assert(offsetof(_tagGPSDevInfo, cFeeSwitch) == 216);
static_assert(offsetof(_tagGPSDevInfo, cFeeReserved) == 217);
static_assert(offsetof(_tagGPSDevInfo, cFeeMonths) == 218);
static_assert(offsetof(_tagGPSDevInfo, cFeeDays) == 219);
static_assert(offsetof(_tagGPSDevInfo, uiFeeStart) == 220);
static_assert(offsetof(_tagGPSDevInfo, cV7State) == 224);
static_assert(offsetof(_tagGPSDevInfo, Names) == 232);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, ucTempCount) == 233);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, ucPlateColor) == 234);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szChnName) == 236);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szIONameHigh) == 428);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szIONameLow) == 492);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTempName) == 620);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextA) == 684);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextB) == 700);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextC) == 716);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextD) == 732);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextE) == 748);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextF) == 764);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextG) == 780);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, ucReserved2) == 796);
static_assert(offsetof(_tagGPSDevInfo, Names) + offsetof(_tagGPSDevNameBlock, szTextEEx) == 816);

static_assert(sizeof(_tagGPSRelationTailDvs) == 624);
static_assert(sizeof(_tagGPSRelationTailProps) == 624);
static_assert(sizeof(_tagGPSRelationTail) == 624);

static_assert(sizeof(_tagGPSVehiDevRelation) == 960);
static_assert(offsetof(_tagGPSVehiDevRelation, szVehiIDNO) == 4);
static_assert(offsetof(_tagGPSVehiDevRelation, szDevIDNO) == 36);
static_assert(offsetof(_tagGPSVehiDevRelation, szSIM) == 68);
static_assert(offsetof(_tagGPSVehiDevRelation, szChnList) == 84);
static_assert(offsetof(_tagGPSVehiDevRelation, szIOInList) == 124);
static_assert(offsetof(_tagGPSVehiDevRelation, szIOOutList) == 164);
static_assert(offsetof(_tagGPSVehiDevRelation, szExtraList) == 204);
static_assert(offsetof(_tagGPSVehiDevRelation, uiCapability) == 244);
static_assert(offsetof(_tagGPSVehiDevRelation, nDevType) == 248);
static_assert(offsetof(_tagGPSVehiDevRelation, nDevSubType) == 252);
static_assert(offsetof(_tagGPSVehiDevRelation, ucMainDev) == 256);
static_assert(offsetof(_tagGPSVehiDevRelation, cProtocol) == 257);
static_assert(offsetof(_tagGPSVehiDevRelation, cAttribute) == 258);
static_assert(offsetof(_tagGPSVehiDevRelation, cDiskType) == 259);
static_assert(offsetof(_tagGPSVehiDevRelation, cFactoryType) == 260);
static_assert(offsetof(_tagGPSVehiDevRelation, cReserved) == 261);
static_assert(offsetof(_tagGPSVehiDevRelation, cFixGps1) == 262);
static_assert(offsetof(_tagGPSVehiDevRelation, cFixGps2) == 263);
static_assert(offsetof(_tagGPSVehiDevRelation, nOnline) == 264);
static_assert(offsetof(_tagGPSVehiDevRelation, nFixGpsValue1) == 268);
static_assert(offsetof(_tagGPSVehiDevRelation, nFixGpsValue2) == 272);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) == 276);
static_assert(offsetof(_tagGPSVehiDevRelation, szRecText) == 900);
// The names tail sits where the vehicle record's names block does, 44 bytes on.
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) == offsetof(_tagGPSDevInfo, Names) + 44);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, ucTempCount) == 277);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szChnName) == 280);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szIONameHigh) == 472);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szIONameLow) == 536);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTempName) == 664);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextA) == 728);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextB) == 744);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextC) == 760);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextD) == 776);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextE) == 792);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextF) == 808);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextG) == 824);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSDevNameBlock, szTextEEx) == 860);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailDvs, szIOName) == 532);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailDvs, szExtraName) == 724);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailDvs, szTextF) == 788);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailDvs, szTextG) == 804);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailDvs, ucExtraCount) == 821);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailProps, ucStateA) == 276);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailProps, szPropText1) == 277);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailProps, szPropText2) == 296);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailProps, szPropText3) == 376);
static_assert(offsetof(_tagGPSVehiDevRelation, Tail) + offsetof(_tagGPSRelationTailProps, ucStateB) == 632);

static_assert(sizeof(_tagGPSAppInfo) == 324);
static_assert(offsetof(_tagGPSAppInfo, nWebPort) == 4);
static_assert(offsetof(_tagGPSAppInfo, szWebAddress) == 8);
static_assert(offsetof(_tagGPSAppInfo, ucUtf8) == 296);
static_assert(offsetof(_tagGPSAppInfo, cServerLevel) == 297);

constexpr size_t kGpsDevGroupSize = sizeof(_tagGPSDEVGroup);
constexpr size_t kGpsDevInfoSize = sizeof(_tagGPSDevInfo);
constexpr size_t kGpsVehiDevRelationSize = sizeof(_tagGPSVehiDevRelation);
constexpr size_t kGpsAppInfoSize = sizeof(_tagGPSAppInfo);

// Device types of the vehicle and relation records.
constexpr int32_t kGpsDevTypeVoru = 1;
constexpr int32_t kGpsDevTypeMobile = 2;
constexpr int32_t kGpsDevTypeDvs = 3;
constexpr int32_t kGpsDevTypeWifi = 4;

static_assert(sizeof(_tagGPSDEVDevInfo) == 672);
static_assert(offsetof(_tagGPSDEVDevInfo, szName) == 4);
static_assert(offsetof(_tagGPSDEVDevInfo, nDevType) == 68);
static_assert(offsetof(_tagGPSDEVDevInfo, ucChnCount) == 72);
static_assert(offsetof(_tagGPSDEVDevInfo, ucIOCount) == 73);
static_assert(offsetof(_tagGPSDEVDevInfo, ucTempCount) == 74);
static_assert(offsetof(_tagGPSDEVDevInfo, ucIconType) == 75);
static_assert(offsetof(_tagGPSDEVDevInfo, szChnName) == 76);
static_assert(offsetof(_tagGPSDEVDevInfo, szIONameHigh) == 268);
static_assert(offsetof(_tagGPSDEVDevInfo, szIONameLow) == 332);
static_assert(offsetof(_tagGPSDEVDevInfo, szTempName) == 460);
static_assert(offsetof(_tagGPSDEVDevInfo, nGroup) == 524);
static_assert(offsetof(_tagGPSDEVDevInfo, nOnline) == 528);
static_assert(offsetof(_tagGPSDEVDevInfo, szSIM) == 532);
static_assert(offsetof(_tagGPSDEVDevInfo, szTextA) == 548);
static_assert(offsetof(_tagGPSDEVDevInfo, szTextD) == 596);
static_assert(offsetof(_tagGPSDEVDevInfo, szTextE) == 612);
static_assert(offsetof(_tagGPSDEVDevInfo, szTextF) == 628);
static_assert(offsetof(_tagGPSDEVDevInfo, szTextG) == 644);
static_assert(offsetof(_tagGPSDEVDevInfo, uiCapability) == 660);
static_assert(offsetof(_tagGPSDEVDevInfo, cFeeSwitch) == 664);
static_assert(offsetof(_tagGPSDEVDevInfo, uiFeeStart) == 668);
static_assert(kDevInfoNameExOffset + kDevInfoNameExSize <= sizeof(_tagGPSDEVDevInfo));
static_assert(kDevInfoTextEExOffset + kDevInfoTextEExSize <= sizeof(_tagGPSDEVDevInfo));
