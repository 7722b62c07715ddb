#pragma once
// A vehicle of the operator's fleet: the server's 856-byte record, the
// vehicle's own devices (copies it owns), its status holder and position
// record, its reverse-geocoded address, flags and pushed texts. Answers
// every question asked about one vehicle.
//
// The device list is guarded by the vehicle's re-entrant lock; the record,
// the position record, the extended data and the member texts are replaced
// and copied out under a second, one-byte lock so that readers never see
// half a value. The vehicle registers itself with the live registry.
//
// Every loaded vehicle has a copy in the vehicle manager, so what most
// vehicles never get (address texts, pushed texts, extended data, a long
// number) is allocated when first set.
#include "base/fleet_records.h"
#include "base/mutex_lock.h"
#include "base/status_records.h"
#include "libdeskbase/model/device/dev_status.h"
#include "libdeskbase/model/device/tiny_lock.h"
#include "libdeskbase/model/model_object.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDevBase;
struct _tagGPSDeviceIDNO;

class DESKBASE_API CVehicleBase : public CObject {
    DESKBASE_DECLARE_RUNTIME_CLASS()
public:
    CVehicleBase();
    ~CVehicleBase() override; // deletes every listed device first
    CVehicleBase(const CVehicleBase&) = delete;
    CVehicleBase& operator=(const CVehicleBase&) = delete;

    // Record (record texts and the merge: vehicle_texts.cpp).
    virtual _tagGPSDevInfo* GetDeviceInfo();
    virtual void SetDevInfo(const _tagGPSDevInfo* rec);
    virtual void UpdateDevInfo(const _tagGPSDEVDevInfo* rec);
    virtual int IsOnline();
    virtual void SetOnline(int online);
    virtual std::wstring GetOnlineText();
    virtual std::wstring GetStateText();
    virtual std::wstring GetName();
    virtual std::wstring GetMainIDNO();
    virtual const char* GetVehicleIDNOForChar();
    virtual int GetID();
    virtual int GetChnCount();
    virtual std::wstring GetChnName(unsigned index);
    virtual std::wstring GetMainSim();
    virtual int GetDevType();
    virtual int GetDevTypeEx();
    virtual int GetIconType();
    virtual int GetGroup();
    virtual void SetGroup(int group);
    virtual std::wstring GetNameEx();
    virtual std::wstring GetIOName(unsigned index);
    virtual int GetIOCount();
    virtual std::wstring GetExtraName(unsigned index);
    virtual std::wstring GetTextF();
    virtual std::wstring GetTextG();
    virtual int GetMainProtocol();
    virtual int GetMainFactoryType();
    virtual int IsMainFactory1();
    virtual int IsMainFactory2();
    virtual int IsMainFactory3();
    virtual int IsMainFactory4();
    virtual int IsMainFactory5();
    virtual int IsMainFactory6();
    virtual int IsMainFactory7();
    virtual int IsMainFactory8();
    virtual int IsMainFactory9();
    virtual int IsMainFactory10();
    virtual int IsMainFactory11();
    virtual int IsMainFactory12();
    virtual int IsMainFactory13();
    virtual int IsMainFactory14();
    virtual int IsMainProtocol6Group();
    virtual void SetProtocol(char protocol);
    virtual int UpdateVehiRunning(const _GPSVehicleState* rec, int onlyNewer);
    // The representative status record (one of the devices' or the holder's).
    virtual const _GPSVehicleState* GetVehiRunning();
    virtual _tagGPSTime GetVehiTime();
    virtual std::wstring GetGpsTimeText();
    virtual int IsGpsTimeValid();
    virtual int SetVehicleGPS(const _tagGPSVehicleGps* gps);
    virtual const _tagGPSVehicleGps* GetVehicleGPS();
    virtual int IsStatusUpdated();
    virtual void SetUpdateVehiRunning(int value);
    virtual int HasStatus();
    virtual const _GPSVehicleState* GetVehiInitialStatus();
    virtual void SetVehiFixGPS(int byte1, int byte2, int value1, int value2);
    virtual void SetAlarm(int alarm);
    virtual int GetAlarm();
    virtual void SetGPSAddress(const std::wstring& address);
    virtual void SetGPSCity(const std::wstring& city);
    virtual std::wstring GetPositionText();
    virtual std::wstring GetCityText();
    virtual int GetParseAddressState();
    virtual void SetParseAddressState(int state);
    virtual void SetParseAddressSuc(int ok);
    virtual int IsDiskAlarm(std::wstring& text);
    virtual int IsLost();
    virtual int GetLostInfo(_tagGPSTime& last, int& seconds);
    virtual int GetCostState();
    virtual void GetConstsStatus(int& state, int& days);
    virtual int IsArrears();
    virtual std::wstring GetTextA();
    virtual std::wstring GetTextB();
    virtual std::wstring GetTextC();
    virtual std::wstring GetTextD();
    virtual std::wstring GetTextE();
    virtual std::wstring GetEleDeclaration();
    virtual void SetEleDeclaration(const std::wstring& text);
    virtual std::wstring GetDriverName();
    virtual void SetDriverNameEx(const std::wstring& text);
    virtual std::wstring GetDriverID();
    virtual void SetDriverID(const std::wstring& text);
    virtual std::wstring GetLicense();
    virtual void SetLicense(const std::wstring& text);
    virtual std::wstring GetOrgName();
    virtual void SetOrgName(const std::wstring& text);
    virtual void GetGPSVehicleStateExData(_tagGPSVehicleStateExDataAlarm* out);
    virtual void SetGPSVehicleStateExData(const _tagGPSVehicleStateExDataAlarm* data);
    virtual std::wstring GetPlateColorText();
    virtual std::wstring GetTreeLabel();
    virtual std::wstring GetDevIDNOList();
    virtual std::wstring GetNameWithDevIDNO(CDevBase* dev);
    virtual void SetUpDateDeviceList(const std::vector<CDevBase*>& devices);
    virtual bool IsAnyMoudle0();
    virtual bool HasChannel();
    virtual bool IsAnyMoudle6();
    virtual bool IsAnyMoudle8();
    virtual bool IsAnyMoudle3();
    virtual int IsMainMoudle1();
    virtual int IsMainMoudle2();
    virtual bool IsAnyMoudle4();
    virtual int IsMainMoudle7();
    virtual bool IsExistMoudleChn(unsigned n);
    virtual bool IsExistMoudleIOIn(unsigned n);
    virtual bool IsExistMoudleIOOut(unsigned n);
    virtual bool IsAnyMoudle9();
    virtual bool IsAnyMoudle10();
    virtual CDevBase* FindFirstMoudle0();
    virtual CDevBase* FindFirstMoudle5();
    virtual CDevBase* FindFirstMoudle6();
    virtual CDevBase* FindFirstMoudle8();
    virtual CDevBase* FindFirstMoudle3();
    virtual CDevBase* FindFirstMoudle1();
    virtual CDevBase* FindFirstMoudle2();
    virtual CDevBase* FindFirstMoudle4();
    virtual CDevBase* FindFirstMoudle7();
    virtual CDevBase* FindFirstMoudle9();
    virtual CDevBase* FindFirstMoudle10();
    virtual int IsEnableOpenVedio(int& reason);

    void SetVehiIDNO(const char* idno);
    const char* GetVehiIDNO() const;
    // A copy of d (device factory; relation, online state, status) appended.
    void AddDevice(CDevBase* d);
    // Deletes the first listed device with d's id.
    void DelDevice(CDevBase* d);
    void ClearDevice();
    std::vector<CDevBase*> GetDevList();
    std::vector<CDevBase*> GetDevTTS();
    // count := devices; with out, a new array (also for 0 devices).
    void GetAllDevIDNO(_tagGPSDeviceIDNO** out, int& count);
    CDevBase* GetDevice(const char* number);
    int GetDevCount();
    CDevBase* GetMainDevice();
    char* GetMainDevIDNO();
    int GetMainDevID();
    CDevBase* GetOtherInTwoDev(CDevBase* d);
    CDevBase* FindDevByChn(int n);
    CDevBase* FindDevByIOOut(int n);
    CDevBase* FindDevByIOIn(int n);
    CDevBase* FindDevByID(int id);
    CDevBase* FindLastNoMoudle0OrFirst();
    CDevBase* FindFirstProtocol6();
    CDevBase* FindFirstNotProtocol6();
    CDevBase* FindLastMoudle0();
    CDevBase* FindLastNoMoudle0();
    CDevBase* GetDevByOrder(int n);
    int IsAllSameMoudle0();
    int IsAnyTypeVORU();
    int IsAnyTypeDVS();
    int IsAnyMobileStyle();
    int IsAnyVehicleStyle();
    int IsAnyTypeWifi();
    int IsAnyProtocol6();
    void SetVehiState(int state);
    int GetVehiState();
    void SetIOStatusAlarm(int alarm);
    int GetIOStatusAlarm();
    void SetParseAddressGps(int lng, int lat);
    bool IsParseAddressGpsSame(int lng, int lat);
    bool IsParseAddressOK();
    void ParseCurGPS();
    int GetV7State();
    std::wstring GetV7StateText();
    int IsNoDiskConfirmed();
    void CopyFrom(CVehicleBase& other);

    // Property switches by index (vehicle property indices, vehi_props.h).
    // Text index 28 takes a device handle in sub, so sub is pointer-sized.
    int GetDevInt(int index);
    std::wstring GetDevStr(int index, long sub = 0);
    CDevBase* GetDevInfo(int selector, int sub = 0);

    // Copies under the value lock.
    _tagGPSDevInfo CopyDeviceInfo();
    // Temperature sensors the record names.
    int GetTempNameCount();
    void CopyVehiRunning(_GPSVehicleState& out); // the representative record
    uint64_t GetLiveToken() const { return m_token; }
    CDevStatus& Status() { return m_status; }
    // The geocoder's answer, applied to the live vehicle with `token`.
    static void ParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t userValue,
                               void* userData);

protected:
    // Record fields converted by the text rule (UTF-8 flag or ANSI).
    std::wstring FieldText(const char* field, size_t width);

private:
    struct GeoTexts;   // address and city
    struct PushedData; // the five pushed texts and the extended state data

    uint64_t m_token = 0;
    std::unique_ptr<GeoTexts> m_geo;       // guarded by m_valueLock
    std::unique_ptr<PushedData> m_pushed;  // guarded by m_valueLock
    std::unique_ptr<char[]> m_longIDNO;    // a number too long for m_szIDNO, kept once made
    size_t m_nLongIDNOSize = 0;
    CDevStatus m_status;
    CMutexLock m_lock; // the device list
    std::vector<CDevBase*> m_devices; // owned
    _tagGPSDevInfo m_info{};
    _tagGPSVehicleGps m_gps{};
    char m_szIDNO[40] = {}; // the vehicle number; stays where GetVehiIDNO handed it out
    int m_nAlarm = 0;
    int m_nParseState = 0;
    int m_nParseFailCount = 0;
    int m_nParseLng = 0;
    int m_nParseLat = 0;
    int m_nVehiState = 2;
    int m_nIOStatusAlarm = 0;
    uint32_t m_uiNoDiskStart = 0;
    uint32_t m_uiNoDiskCount = 0;
    mutable deskbase::TinyLock m_valueLock; // record, position, ex data, texts, parse fields

    // Reads the record under the value lock without copying all of it.
    template <class Read>
    auto ReadInfo(Read&& read)
    {
        std::lock_guard<deskbase::TinyLock> guard(m_valueLock);
        return read(static_cast<const _tagGPSDevInfo&>(m_info));
    }
    GeoTexts& Geo();       // m_valueLock held
    PushedData& Pushed();  // m_valueLock held
};
