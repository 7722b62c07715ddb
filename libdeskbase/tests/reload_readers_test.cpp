// Readers of a vehicle's devices against reloads of the fleet: the status
// texts, the state icons, the status panel and the vehicle's state text all
// follow the vehicle's devices, which every reload replaces. None of them
// may read a device a reload deletes (ThreadSanitizer, AddressSanitizer).
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/tests/status_text_fixture.h"

#include <atomic>
#include <thread>

namespace status_text_test {

namespace {

using ReloadReaders = StatusTextFixture;

TEST_F(ReloadReaders, TextsIconsAndPanelsNeverReadADeviceAReloadDeletes)
{
    // Two devices that agree on capability bit 0: the texts read the second
    // one's stored record, the icons the main device, the panel both.
    const VehicleSetup setup{.ioCount = 2, .chnCount = 4, .devices = {DevSetup{}, DevSetup{}}};
    const long vehicle = LoadVehicle(setup);
    ASSERT_NE(0, vehicle);
    COMMONVEHICLE_SetOnline(vehicle, 1);
    Push(vehicle, 1, Gps(1u << 8));
    const long caller = CallerVehicle(setup);
    const long dev = Device({});
    const _tagGPSVehicleGps gps = Gps(1u << 8, 1u << 6);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::wstring status, alarm, extra;
            COMMON_FormatStatus2String(gps, dev, status, alarm, extra, 1);
            EXPECT_EQ(1, COMMON_IsAlarmStatus(gps, dev));
            (void)COMMONDEVIMG_GetDevCurState(vehicle);
            (void)COMMONDEVIMG_GetDevIconEx(dev);
            (void)COMMON_GetVehicleRunningStaus(gps, dev, 0, 0.0f, 0, L"");
            (void)COMMONVEHICLE_GetDevStr(vehicle, 25); // the state text
            ++reads;
        }
    });
    for (int round = 0; round < 300 || reads.load() < 300; ++round)
        COMMONMGRVEHI_UpdateVehiInfo(const_cast<long*>(&caller), 1, nullptr, 0);
    stop = true;
    reader.join();
    COMMONFACTORYVEHI_DeleteObject(caller);
    EXPECT_EQ(vehicle, COMMONMGRVEHI_FindDvsDeviceByID(kVehicleId)); // the vehicle itself stayed
}

} // namespace

} // namespace status_text_test
