#pragma once
// A device: one terminal of a vehicle. Holds the server's 960-byte relation
// record, the latest position and status (its status holder), the
// reverse-geocoded address and its flags, and answers every question asked
// about one terminal. CDevVORU (every device type but 3) and CDevDvs (type 3)
// differ only in where the record's tail keeps the input, extra and free
// texts, and in the position text.
//
// Texts set by the geocoder's answer thread (address, city) are guarded by
// the device's own one-byte lock; the rest is written by the loading code
// and read afterwards. The device registers itself with the live registry,
// so stale handles and late geocoder answers find nothing.
//
// Two copies of every device stay loaded (the vehicle manager's vehicles and
// the device manager each keep one), so the object is kept small: the copies
// share one relation record, the status record lives inside it, the number
// lists are bit masks, and what
// most devices never get (address texts, an IP text, terminated copies of
// full-width numbers) is allocated when first needed.
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "libdeskbase/model/device/dev_status.h"
#include "libdeskbase/model/device/number_set.h"
#include "libdeskbase/model/device/relation_record.h"
#include "libdeskbase/model/device/tiny_lock.h"
#include "libdeskbase/model/model_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct _tagGPSDEVDevInfo; // device-information change (merged by the vehicle)

// Device types.
enum EDevType { DEV_TYPE_VORU = 1, DEV_TYPE_MOBILE = 2, DEV_TYPE_DVS = 3, DEV_TYPE_WIFI = 4 };

class DESKBASE_API CDevBase : public CObject {
    DESKBASE_DECLARE_RUNTIME_CLASS()
public:
    CDevBase();
    ~CDevBase() override;
    CDevBase(const CDevBase&) = delete;
    CDevBase& operator=(const CDevBase&) = delete;

    virtual std::wstring GetVehicleName();
    virtual std::wstring GetIDNO();
    virtual const char* GetIDNOForChar();
    virtual int GetDevID();
    virtual int GetChnCount();
    virtual std::wstring GetChnName(int index);
    virtual std::wstring GetSim();
    virtual int GetDevType();
    virtual int GetDevTypeEx();
    virtual std::wstring GetIOInNameEx(int index);
    virtual int GetIOInCount();
    virtual int GetIOCount();
    virtual std::wstring GetIOName(int index);
    virtual std::wstring GetExtraName(int index);
    virtual std::wstring GetTextA();
    virtual std::wstring GetTextB();
    virtual std::wstring GetTextC();
    virtual std::wstring GetTextD();
    virtual std::wstring GetTextE();
    virtual std::wstring GetRecText();
    virtual int UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer);
    virtual const _GPSVehicleState* GetVehiRunning();
    virtual int IsStatusUpdated();
    virtual void SetUpdateVehiRunning(int value);
    virtual int HasStatus();
    virtual const _GPSVehicleState* GetVehiInitialStatus();
    virtual void SetVehiFixGPS(int byte1, int byte2, int value1, int value2);
    virtual int GetOnline();
    virtual void SetOnline(int online);
    virtual int IsDiskAlarm(std::wstring& text);
    virtual int IsLost();
    virtual int GetLostInfo(_tagGPSTime& time, int& seconds);
    virtual int GetLostInfoEx(_tagGPSTime& time, int& seconds, int minutes);
    virtual int GetCostState();
    virtual void GetConstsStatus(int& state, int& days);
    virtual int IsArrears();
    virtual void SetAlarm(int alarm);
    virtual int GetAlarm();
    virtual signed char GetProtocol();
    virtual int IsProtocol1();
    virtual int IsProtocol6();
    virtual signed char GetFactoryType();
    virtual void SetFactoryType(char type);
    virtual int IsFactory1();
    virtual int IsFactory2();
    virtual int IsFactory3();
    virtual int IsFactory4();
    virtual int IsFactory5();
    virtual int IsFactory6();
    virtual int IsFactory7();
    virtual int IsFactory8();
    virtual int IsFactory9();
    virtual int IsFactory10();
    virtual int IsFactory11();
    virtual int IsFactory12();
    virtual int IsFactory13();
    virtual int IsFactory14();
    virtual int IsFactory16();
    virtual int IsFactory17();
    virtual int IsFactory18();
    virtual int IsFactory20();
    virtual int IsFactory21();
    virtual int IsFactory22();
    virtual int IsFactory24();
    virtual int IsProtocol6Group();
    virtual int IsEnableUpgrade();
    virtual void SetProtocol(int protocol);
    virtual void SetGPSAddress(const std::wstring& address);
    virtual void SetGPSCity(const std::wstring& city);
    virtual std::wstring GetPositionText();
    virtual std::wstring GetCityText();
    virtual int GetParseAddressState();
    virtual void SetParseAddressState(int state);
    virtual void SetParseAddressSuc(int ok);
    virtual const char* GetIDNOForChar2();
    virtual const char* GetSimForChar();
    virtual const char* GetVehicleForChar();
    virtual bool IsMainDevice();
    virtual bool IsMoudle0();
    virtual bool IsMoudle5();
    virtual bool IsMoudle6();
    virtual bool IsMoudle8();
    virtual bool IsMoudle3();
    virtual bool IsMoudle1();
    virtual bool IsMoudle2();
    virtual bool IsMoudle4();
    virtual bool IsMoudle7();
    virtual bool IsExistMoudleChn(unsigned n);
    virtual bool IsExistMoudleIOIn(unsigned n);
    virtual bool IsExistMoudleIOOut(unsigned n);
    virtual bool IsMoudle9();
    virtual bool IsMoudle10();
    virtual std::wstring GetTextF();
    virtual std::wstring GetTextG();

    // Copies the 960 bytes and rebuilds the channel, input and output sets.
    void SetDevRelationInfo(const _tagGPSVehiDevRelation* rec);
    // The same with src's record as GetDevRelationInfo would show it, its
    // block shared with src (relation_record.h).
    void ShareRelationOf(CDevBase& src);
    // Shares other's block in place of an equal one (relation_record.h).
    bool ShareRelationIfSame(CDevBase& other);
    // The record of this copy alone; its address stays for the copy's life.
    _tagGPSVehiDevRelation* GetDevRelationInfo();
    // The whole record, copied.
    void CopyRelation(_tagGPSVehiDevRelation& out) const;
    // The fields that change only with a new record (numbers, lists, types,
    // names), without making a record of this copy's own.
    const _tagGPSVehiDevRelation& Relation() const { return m_relation.Fixed(); }
    // The device number up to its terminator or the field's end.
    std::string_view IDNOView() const;
    void SetDevVehicleHandle(long vehicle);
    long GetDevVehicleHandle() const { return m_lVehicle; }
    void UpdateDevInfo(const _tagGPSDEVDevInfo* rec); // does nothing
    void SetIPPort(int ip, int port);
    std::wstring GetIP() const;
    int GetPort() const;
    void SetDiskType(char type);
    signed char GetDiskType() const;
    signed char GetAttr258() const;
    void SetFlowStatus(int status);
    void SetPTZStatus(int command, int bit);
    int GetPTZStatus(int set, int bit) const;
    void SetParseAddressGps(int lng, int lat);
    bool IsParseAddressGpsSame(int lng, int lat) const;
    void ParseCurGPS();
    bool IsParseAddressOK() const;
    int IsTypeVORU();
    int IsTypeDVS();
    int IsTypeWifi();
    int IsMobileStyle();
    int IsVehicleStyle();
    int CheckProtocol6();
    int IsNet3G();
    int IsEnableOpenVedio(int& reason);
    int GetRealChn(int chn);
    std::wstring GetPropertyStateAText();
    std::wstring GetPropertyText1();
    std::wstring GetPropertyText2();
    std::wstring GetPropertyText3();
    std::wstring GetPropertyStateBText();
    std::wstring GetPropertyEmptyText();

    // Property switches by index (device property indices).
    int GetDevInt(int index);
    std::wstring GetDevStr(int index, int sub = 0);

    // The status record copied under the holder's lock.
    void CopyVehiRunning(_GPSVehicleState& out) const;
    // The token of this device in the live registry.
    uint64_t GetLiveToken() const { return m_token; }
    CDevStatus& Status() { return m_status; }

    // Result function of this device's geocoding requests: userData carries
    // the device's live token, so an answer for a deleted device does nothing.
    static void ParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t userValue,
                               void* userData);

protected:
    // Relation fields converted by the text rule (UTF-8 flag or ANSI).
    std::wstring FieldText(const char* field, size_t width) const;
    // The geocoded address, copied under the text lock.
    std::wstring AddressText() const;

private:
    struct GeoTexts; // address and city, made with the first of them
    struct TerminatedNumbers; // made for a number field without terminator

    uint64_t m_token = 0;
    long m_lVehicle = 0;
    std::unique_ptr<GeoTexts> m_geo;              // guarded by m_textLock
    std::unique_ptr<TerminatedNumbers> m_numbers; // kept once made
    CDevStatus m_status;
    deskbase::NumberSet m_chn, m_ioIn, m_ioOut;
    deskbase::RelationRecord m_relation;
    int m_nAlarm = 0;
    int m_nParseState = 0;     // the parse fields: guarded by m_textLock
    int m_nParseFailCount = 0;
    int m_nParseLng = 0;
    int m_nParseLat = 0;
    uint32_t m_uiPTZ[2] = {0, 0};
    uint32_t m_uiIP = 0;
    int m_nPort = 0;
    int m_nFlowStatus = 0;
    bool m_bHasIP = false;
    mutable deskbase::TinyLock m_textLock;

    const _tagGPSVehiDevRelation& Rel() const { return m_relation.Fixed(); }
    void RecordTaken();
    // The vehicle manager's key of the owning vehicle (terminated).
    std::string VehicleKey() const;
    std::wstring NameThroughVehicle(int index, bool channel);
    void ApplyParseAnswer(int result, const wchar_t* address);
};

class DESKBASE_API CDevVORU : public CDevBase {
    DESKBASE_DECLARE_RUNTIME_CLASS()
public:
    std::wstring GetIOName(int index) override;
    std::wstring GetExtraName(int index) override;
    std::wstring GetTextA() override;
    std::wstring GetTextB() override;
    std::wstring GetTextC() override;
    std::wstring GetTextD() override;
    std::wstring GetTextE() override;
    std::wstring GetTextF() override;
    std::wstring GetTextG() override;
};

class DESKBASE_API CDevDvs : public CDevBase {
    DESKBASE_DECLARE_RUNTIME_CLASS()
public:
    std::wstring GetIOName(int index) override;
    std::wstring GetExtraName(int index) override;
    std::wstring GetPositionText() override;
    std::wstring GetTextF() override;
    std::wstring GetTextG() override;
};
