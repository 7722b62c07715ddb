// The I/O alarm-status store: keys of vehicle and input, the switch and the
// time-out of the settings, strictly-greater time-out at the boundary, and
// the caller's update time.
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/io_alarm_store.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

namespace io_alarm_store_test {

namespace {

constexpr time_t kNow = 1'790'000'000;

class IoAlarmStore : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Setting(INI_ID_JUXAIO_ENABLE, 1);
        Setting(INI_ID_JUXAIO_TIME_OUT, 72);
    }
    // A report `age` seconds before now.
    void Report(unsigned id, unsigned input, int64_t age) { m_store.UpdateAlarmStatus(id, input, PackedLocal(kNow - age)); }

    platform::ScopedManualTime m_clock{kNow};
    CJuxaIOStatusStore m_store;
};

TEST_F(IoAlarmStore, TimeOutIsStrictlyLonger)
{
    const int64_t limit = 72 * 3600;
    Report(1, 0, limit);
    Report(1, 1, limit + 1);
    Report(1, 2, 10);
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 0));
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(1, 1));
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 2));
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 3)); // no report
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(2, 1));

    // The switch and a zero time-out answer 0 even for an old entry.
    Setting(INI_ID_JUXAIO_ENABLE, 0);
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 1));
    Setting(INI_ID_JUXAIO_ENABLE, 1);
    Setting(INI_ID_JUXAIO_TIME_OUT, 0);
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 1));
    Setting(INI_ID_JUXAIO_TIME_OUT, 1);
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(1, 2));
    Report(1, 2, 3601);
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(1, 2));
}

TEST_F(IoAlarmStore, KeysAndOverwrites)
{
    const int64_t old = 100 * 3600;
    // Inputs 3 and 19 share the entry: only the low 4 bits count; vehicle
    // ids that agree in their low 28 bits share entries too.
    Report(5, 3, old);
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(5, 19));
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(5 | (1u << 28), 3));
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(6, 3));
    EXPECT_EQ(CJuxaIOStatusStore::MakeKey(0x0ABCDEF1u, 0x25u), 0x5ABCDEF1u);
    // A later report replaces the entry, even with an older time.
    Report(5, 19, 60);
    EXPECT_EQ(0, m_store.IsIOStatusTimeOut(5, 3));
    Report(5, 3, old);
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(5, 3));
}

TEST_F(IoAlarmStore, TimesThatAreNoDateAreNotFaulty)
{
    for (uint32_t packed : {0u, GpsTimePack(2020, 13, 1, 0, 0, 0), GpsTimePack(2021, 2, 29, 0, 0, 0),
                            GpsTimePack(2020, 1, 1, 24, 0, 0), GpsTimePack(2020, 1, 0, 0, 0, 0)}) {
        m_store.UpdateAlarmStatus(9, 1, packed);
        EXPECT_EQ(0, m_store.IsIOStatusTimeOut(9, 1)) << std::hex << packed;
    }
    m_store.UpdateAlarmStatus(9, 1, GpsTimePack(2020, 2, 29, 0, 0, 0));
    EXPECT_EQ(1, m_store.IsIOStatusTimeOut(9, 1));
}

TEST_F(IoAlarmStore, LibraryStoreAndUpdateTime)
{
    const SYSTEMTIME zero = COMMONJUXAIO_GetUpdateTime();
    EXPECT_EQ(0, zero.wYear);
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = 8;
    COMMONJUXAIO_SetUpdateTime(t);
    const SYSTEMTIME back = COMMONJUXAIO_GetUpdateTime();
    EXPECT_EQ(0, std::memcmp(&t, &back, sizeof t));
    COMMONJUXAIO_SetUpdateTime(zero);

    COMMONJUXAIO_UpdateAlarmStatus(0x0FFFFFF0u, 15, PackedLocal(kNow - 73 * 3600));
    EXPECT_EQ(1, deskbase::JuxaIOStatusStore().IsIOStatusTimeOut(0x0FFFFFF0u, 15));
}

} // namespace

} // namespace io_alarm_store_test
