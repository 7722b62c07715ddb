// Composition of the status, alarm and extra texts.
#include "libdeskbase/model/texts/status_compose.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/texts/status_fragments.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"

namespace status_compose_detail {

using deskbase::ReadSetting;

// Takes an edition bit number; a nonzero answer of the manager counts as set.
bool Edition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

// The manager's vehicle that holds the device, or null.
CVehicleBase* OwnerOf(CDevBase* device)
{
    const int id = device->GetDevID();
    return reinterpret_cast<CVehicleBase*>(COMMONMGRVEHI_FindVechicleFromDevID(id));
}

// Works on a copy of the device's running state, so the record returned does not change while the
// fragments read it.
_tagGPSVehicleGps StoredGps(CDevBase* device)
{
    _GPSVehicleState st{};
    device->CopyVehiRunning(st);
    return st.Gps;
}

// One run of the composition. Stop() tells the alarm test to end: in
// alarm-only mode, once the alarm text holds anything.
class Composer {
public:
    // StatusTexts holds references, so the copy kept in m_texts still writes into the caller's
    // strings.
    Composer(CDevBase* device, deskbase::StatusTexts texts, bool withTemperatures, bool alarmOnly)
        : m_device(device), m_texts(texts), m_withTemperatures(withTemperatures), m_alarmOnly(alarmOnly)
    {
    }

    void Run(const _tagGPSVehicleGps& gps)
    {
        // Edition 11 is tested first and gives even a vehicle-style device the short form. A
        // device that matches no branch leaves the texts as they were.
        if (Edition(11)) {
            ShortForm(gps);
        } else if (m_device->GetDevType() == DEV_TYPE_VORU || m_device->IsVehicleStyle()) {
            FullForm(gps);
        } else if (m_device->IsMobileStyle()) {
            ShortForm(gps);
        }
    }

private:
    // Text already in the alarm string on entry counts too, so an alarm test has to start with an
    // empty one.
    bool Stop() const { return m_alarmOnly && !m_texts.alarm.empty(); }

    void ShortForm(const _tagGPSVehicleGps& gps)
    {
        deskbase::PositionFragment(gps, m_texts.status);
        if (ReadSetting(INI_ID_3G_NETWORK_JUDGE) != 0)
            deskbase::NetworkFragment(gps.uiStatus2, m_texts.alarm);
        // The short form never fills m_vehicle, so the owner is looked up here; CostFragment
        // writes nothing when it is null.
        deskbase::CostFragment(OwnerOf(m_device), m_texts.alarm);
        deskbase::TwoBitFragment(gps.uiStatus3, m_texts.status);
        deskbase::FenceFragment(gps.uiStatus2, m_texts.alarm);
    }

    // Chooses which record feeds part A (motion, network, fences, driving) and which feeds part B
    // (disk, inputs, channels), since the devices of one vehicle each store their own.
    void FullForm(const _tagGPSVehicleGps& gps)
    {
        m_vehicle = OwnerOf(m_device);
        CVehicleBase* v = m_vehicle;
        if (!v) {
            if (PartA(gps))
                PartB(gps);
            return;
        }
        if (!m_alarmOnly)
            deskbase::HeightAndSatellitesFragment(gps, m_texts.extra);
        if (v->GetDevCount() < 2) {
            if (PartA(gps))
                PartB(gps);
            return;
        }
        // With two or more devices the disk data comes from the stored record of the vehicle's
        // last module-0 device, or from the passed record if there is none.
        CDevBase* withDisk = v->FindLastMoudle0();
        const _tagGPSVehicleGps diskGps = withDisk ? StoredGps(withDisk) : gps;
        if (v->IsAllSameMoudle0()) {
            if (PartA(gps))
                PartB(diskGps);
            return;
        }
        // In a mixed vehicle part A reads the last device without module 0. Part B runs first
        // here, so the disk texts come before the motion texts.
        CDevBase* withoutDisk = v->FindLastNoMoudle0();
        const _tagGPSVehicleGps otherGps = withoutDisk ? StoredGps(withoutDisk) : gps;
        if (PartB(diskGps))
            PartA(otherGps);
    }

    // False when the alarm test ended.
    bool PartA(const _tagGPSVehicleGps& p)
    {
        CDevBase* d = m_device;
        CVehicleBase* v = m_vehicle;
        const bool voru = d->GetDevType() == DEV_TYPE_VORU;
        if (voru) {
            if (!m_alarmOnly) {
                deskbase::AccFragment(p, m_texts.status);
                deskbase::PositionFragment(p, m_texts.status);
            }
            // Runs in both modes because overspeed can land in the alarm text; the ACC and
            // position fragments above write status alone.
            deskbase::SpeedFragment(p, m_texts.status, m_texts.alarm);
            if (Stop())
                return false;
        }
        if (!m_alarmOnly)
            deskbase::Status1FlagsFragment(p, m_texts.status);
        if (ReadSetting(INI_ID_3G_NETWORK_JUDGE) != 0) {
            deskbase::NetworkFragment(p.uiStatus2, m_texts.alarm);
            if (Stop())
                return false;
            // A device without 3G of its own also shows the network bits of the vehicle's module-0
            // device. The test g != d keeps the same device from being reported twice.
            if (v && v->GetDevCount() > 1 && !d->IsNet3G()) {
                CDevBase* g = v->FindLastMoudle0();
                if (g && g != d) {
                    deskbase::NetworkFragment(StoredGps(g).uiStatus2, m_texts.alarm);
                    if (Stop())
                        return false;
                }
            }
        }
        if (!m_alarmOnly && voru && m_withTemperatures)
            deskbase::TemperatureFragment(p, v, m_texts.status);
        if (!Edition(0)) {
            deskbase::CostFragment(v, m_texts.alarm);
            if (Stop())
                return false;
        }
        const bool v7 = ServerIsV7();
        if (!m_alarmOnly && v7 && d->CheckProtocol6() && ReadSetting(INI_ID_MAP_TIP_ADDEND_INFO) != 0)
            deskbase::TwoStateFragment(p.uiStatus2, m_texts.status);
        deskbase::FenceFragment(p.uiStatus2, m_texts.alarm);
        if (Stop())
            return false;
        if (v7) {
            deskbase::DrivingFragment(p.uiStatus3, m_texts.alarm);
            if (Stop())
                return false;
            // Gets m_alarmOnly itself because it can end in the middle of its alarm table; its
            // false is passed on as the end of the test.
            if (!deskbase::SafetyFragment(p, v, m_texts.status, m_texts.alarm, m_alarmOnly))
                return false;
        }
        return true;
    }

    bool PartB(const _tagGPSVehicleGps& p)
    {
        CDevBase* d = m_device;
        CVehicleBase* v = m_vehicle;
        // The test is on the device asked about, even when p is another device's record. True
        // means that the composition goes on, not that an alarm was found.
        if (!d->IsMoudle0())
            return true;
        deskbase::DiskFragment(p.uiStatus1, d->GetDiskType(), v, m_texts.status, m_texts.alarm);
        if (Stop())
            return false;
        if (!m_alarmOnly)
            deskbase::ThreeBitFragment(p.uiStatus1, m_texts.status);
        if (!v)
            return true;
        // Needed in the alarm test as well, since a silent input can raise an alarm. Whatever it
        // adds to the extra text is then ignored.
        deskbase::InputFragment(p, v, m_texts.extra, m_texts.alarm);
        // The two channel fragments below write the extra text alone, so the alarm test is decided
        // here.
        if (m_alarmOnly)
            return !Stop();
        deskbase::VideoLossFragment(p.uiStatus3, v, m_texts.extra);
        deskbase::ChannelFlagFragment(p.uiStatus3, v, m_texts.extra);
        return true;
    }

    // Not null: ComposeStatusTexts returns before building a Composer for a null device.
    CDevBase* m_device;
    // Set by FullForm and null for a device without a vehicle. Not owned, and valid only while the
    // manager's lock is held.
    CVehicleBase* m_vehicle = nullptr;
    deskbase::StatusTexts m_texts;
    bool m_withTemperatures;
    bool m_alarmOnly;
};

} // namespace status_compose_detail

namespace deskbase {

void ComposeStatusTexts(const _tagGPSVehicleGps& gps, CDevBase* device, StatusTexts texts, bool withTemperatures,
                        bool alarmOnly)
{
    if (!device)
        return;
    // The vehicle found for the device and the devices it lists are read all
    // through the composition: a reload must not delete them meanwhile.
    WithVehicleManagerShared(
        [&] { status_compose_detail::Composer(device, texts, withTemperatures, alarmOnly).Run(gps); });
}

} // namespace deskbase
