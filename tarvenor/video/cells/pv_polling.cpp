/*
 * Rotates a cell through the online channels of a group on a worker thread. LoadGroup fills the
 * list and starts the worker; RunWorker then closes the old pair and picks the next index, and
 * ShowPair opens that pair and counts its time until it must move on. The list and the group name
 * are shared under m_listLock, while pause and skip reach the worker as atomic flags. StopPolling
 * ends the worker before closing the pair and clears the group name, so Start refuses until
 * LoadGroup has set one again.
 */
#include "tarvenor/video/cells/pv_polling.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/video/cells/play_texts.h"

namespace {

// Vehicle integer property: any device online.
constexpr int kPollingVehicleOnline = 17;
// Polling always shows the sub stream.
constexpr int kPollingStreamType = 1;
// Group names keep at most this many characters.
constexpr size_t kPollingNameChars = 31;

int PollingSeconds()
{
    // ShowPair calls this on each tick, so the time limit is whatever the setting returns at that
    // moment.
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_POLLING);
}

bool PollingVehicleIsOnline(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle != 0 && COMMONVEHICLE_GetDevInt(vehicle, kPollingVehicleOnline) != 0;
}

} // namespace

CPVPolling::CPVPolling() = default;

CPVPolling::~CPVPolling() { StopPolling(); }

int CPVPolling::GetChannel(int* vehicleId, int* channel)
{
    if (vehicleId)
        *vehicleId = m_currentVehicle;
    if (channel)
        *channel = m_currentChannel;
    // Succeeds even while no pair can be shown; both values are then 0, because RunWorker clears
    // them before each choice.
    return 1;
}

int CPVPolling::CaptureBMP(const char* path)
{
    CAutoLock guard(&m_lock);
    return m_decoder != nullptr && AVDEC_CaptureBMP(m_decoder, path) == 0 ? 1 : 0;
}

int CPVPolling::LoadGroup(const std::wstring& name)
{
    const ChannelGroup* group = CMgrChannelGroup::GetInstance()->Find(name);
    {
        CAutoLock guard(&m_listLock);
        m_channels.clear();
        CMgrChannelGroup::CopyChannels(group, m_channels);
        if (m_channels.empty())
            return 0;
        m_groupName = name.substr(0, kPollingNameChars);
    }
    // The block above has released m_listLock, which Start takes again through HasGroup. If a
    // worker is already running, Start returns 0 and that worker uses the new list at its next
    // choice.
    Start();
    return 1;
}

int CPVPolling::Start()
{
    if (m_running || !HasGroup())
        return 0;
    m_current = 0;
    m_skip = 0;
    m_running = 1;
    if (m_worker.StartThread(&WorkerMain, this) == 0) {
        // Taken back so that a later Start is not refused as already running.
        m_running = 0;
        return 0;
    }
    return 1;
}

int CPVPolling::StopPolling()
{
    if (!m_running)
        return 0;
    // The worker opens pairs and writes m_noticeShown itself, so it must have ended before the
    // lines below close the pair and reset that flag.
    m_worker.StopThread(-1);
    m_noticeShown = 0;
    ClosePlay();
    m_running = 0;
    m_paused = 0;
    CAutoLock guard(&m_listLock);
    m_groupName.clear();
    return 1;
}

bool CPVPolling::HasGroup()
{
    CAutoLock guard(&m_listLock);
    return !m_groupName.empty();
}

std::wstring CPVPolling::GetGroupName()
{
    CAutoLock guard(&m_listLock);
    return m_groupName;
}

int CPVPolling::NextOnlinePair(const std::vector<ChannelPair>& channels, int from)
{
    const int count = static_cast<int>(channels.size());
    // Counting up to count makes from itself the last candidate: with 3 pairs and from 2 the order
    // is 0, 1, 2. So from comes back when only its vehicle is online, and an empty list gives -1.
    for (int i = 1; i <= count; ++i) {
        // from may be -1 before the first choice.
        const int candidate = ((from + i) % count + count) % count;
        if (PollingVehicleIsOnline(channels[static_cast<size_t>(candidate)].first))
            return candidate;
    }
    return -1;
}

uint32_t CPVPolling::WorkerMain(void* self)
{
    static_cast<CPVPolling*>(self)->RunWorker();
    return 0;
}

void CPVPolling::PostTitleOnce(int vehicleId, int channel, const std::wstring& text)
{
    const long vehicle = vehicleId == -1 ? 0 : COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    const std::wstring title =
        vehicle == 0 ? cells::CellTitle(text, false, {}, {})
                     : cells::CellTitle(text, true, COMMONVEHICLE_GetDevStr(vehicle, 1),
                                        COMMONVEHICLE_GetDevStr(vehicle, 3, channel));
    // ShowPair calls this about 20 times a second, so unchanged titles stop here instead of
    // flooding the cell with posts.
    if (title == m_lastTitle)
        return;
    m_lastTitle = title;
    PostToCell(cells::UM_CELL_TITLE, 0, 0, title);
}

void CPVPolling::RunWorker()
{
    m_current = -1;
    m_lastTitle.clear();
    while (!m_worker.IsStopRequested()) {
        ClosePlay();
        m_currentVehicle = 0;
        m_currentChannel = 0;

        ChannelPair pair;
        std::wstring group;
        {
            CAutoLock guard(&m_listLock);
            group = m_groupName;
            int chosen = -1;
            if (!m_channels.empty())
                chosen = NextOnlinePair(m_channels, m_current);
            if (chosen < 0) {
                const bool noPair = m_channels.empty();
                // Released before the wait, so the user-interface thread is not held up for 200 ms
                // when it needs the list.
                guard.Unlock();
                m_worker.WaitStop(kNoPairWaitMs);
                if (!m_noticeShown) {
                    m_noticeShown = 1;
                    PostTitleOnce(-1, 0, noPair ? group : cells::PollingNoOnlineTitle(group, cells::LanguageTexts()));
                }
                continue;
            }
            if (chosen >= static_cast<int>(m_channels.size()))
                chosen = 0;
            m_current = chosen;
            // A skip requested before this choice is dropped, so it cannot end the new pair at
            // once.
            m_skip = 0;
            pair = m_channels[static_cast<size_t>(chosen)];
        }
        m_currentVehicle = pair.first;
        m_currentChannel = pair.second;
        ShowPair(pair, group);
        m_worker.WaitStop(kBetweenPairsMs);
    }
}

void CPVPolling::ShowPair(const ChannelPair& pair, const std::wstring& group)
{
    OpenForPolling(pair.first, pair.second, kPollingStreamType);
    PostTitleOnce(pair.first, pair.second, group);
    m_noticeShown = 0;
    uint32_t elapsed = 0;
    PostTitleOnce(pair.first, pair.second, cells::PollingProgressTitle(group, 0, PollingSeconds()));
    uint32_t reference = platform::GetTickCount();
    while (!m_worker.WaitStop(kTickMs)) {
        const uint32_t now = platform::GetTickCount();
        if (!m_paused)
            elapsed += now - reference;
        // Moves on during a pause too, so paused time is never added later. The unsigned
        // difference stays right when the tick counter wraps.
        reference = now;
        ++m_rounds;
        const int seconds = PollingSeconds();
        CAutoLock guard(&m_listLock);
        if (m_skip)
            return;
        PostTitleOnce(pair.first, pair.second,
                      cells::PollingProgressTitle(group, static_cast<int>(elapsed / 1000), seconds));
        // With a limit of 10 seconds the pair stays until elapsed passes 10000 ms. It stays longer
        // while no other vehicle's pair can follow, since NextOnlinePair then returns m_current.
        if (m_channels.size() > 1 && elapsed > static_cast<uint32_t>(seconds) * 1000u &&
            NextOnlinePair(m_channels, m_current) != m_current)
            return;
    }
}
