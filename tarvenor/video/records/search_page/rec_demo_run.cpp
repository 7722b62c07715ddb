// The scripted recordings demo on the record search page.
#include "tarvenor/video/records/search_page/rec_demo_run.h"

#include "base/log_writer.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back_rules.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/records/search_page/rec_model.h"

#include <vector>

namespace rec_demo_run {

constexpr int kTickMs = 250;

// The format must take the IDNO as %s first and may take value as %d after it, since both
// arguments are passed on for every message.
void DemoLog(const char* format, const char* idno, int value = 0)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, format, idno, value);
}

} // namespace rec_demo_run

CRecDemoRun::CRecDemoRun(CDlgRecSearch& page, std::string deviceIdno, std::function<void(int command)> topBarCommand)
    : m_page(page), m_deviceIdno(std::move(deviceIdno)), m_topBarCommand(std::move(topBarCommand))
{
    // The lambda holds this, so the object has to stay at one address while the timer runs.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    // Started without a one-shot flag, so it ticks until Stop is called.
    m_timer.Start(rec_demo_run::kTickMs);
}

CRecDemoRun::~CRecDemoRun() { m_timer.Stop(); }

// Takes a new snapshot of the page and the model on each tick, asks the rules for one action and
// carries it out.
void CRecDemoRun::OnTick()
{
    using rec_demo::Action;
    CDlgRecSearchCondition* condition = m_page.GetCondition();
    CDlgRecSearchInfo* info = m_page.GetInfo();
    rec_demo::Facts facts;
    const rec_model::DeviceView device = rec_model::Device(m_deviceIdno.c_str());
    // The id stays 0 until both the device and its vehicle are known, which the rules read as
    // still waiting.
    facts.vehicleId = device.known && device.vehicle.known ? device.vehicle.id : 0;
    facts.searching = condition->IsSearching();
    facts.rows = info->GetRowCount();
    switch (m_rules.Next(facts)) {
    case Action::kOpenPageAndSearch:
        rec_demo_run::DemoLog("record demo: the recordings of today of device %s (vehicle %d) on the device",
                              m_deviceIdno.c_str(), facts.vehicleId);
        // An empty std::function throws when called, so a run built without the command skips
        // opening the page.
        if (m_topBarCommand)
            m_topBarCommand(quibband::kCommandRecordPage);
        m_page.SetSearchDevice(facts.vehicleId, -1);
        condition->OnSearchButton();
        break;
    case Action::kPlayAndDownload: {
        std::vector<SearchFileEntry> rows;
        for (int i = 0; i < facts.rows; ++i)
            rows.push_back(info->GetRow(i));
        // The rows were copied in list order from row 0, so the chosen index is also the row
        // number for PlayRow and DownloadRow.
        m_chosenRow = rec_demo::ChooseRow(rows);
        rec_demo_run::DemoLog("record demo: %s listed %d files", m_deviceIdno.c_str(), facts.rows);
        if (m_chosenRow >= 0) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "record demo: plays and downloads %s",
                              info->GetRow(m_chosenRow).file.szFile);
            info->PlayRow(m_chosenRow);
            info->DownloadRow(m_chosenRow, CDlgRecSearchInfo::ID_DOWNLOAD_ALL_CHANNELS);
        }
        break;
    }
    case Action::kNothingFound:
        rec_demo_run::DemoLog("record demo: %s has no recordings of today", m_deviceIdno.c_str());
        break;
    case Action::kNone:
        break;
    }
    // Tested after the switch, so the tick that reaches the last step still performs its action
    // before the timer stops.
    if (m_rules.GetStep() == rec_demo::Step::kDone)
        m_timer.Stop();
}
