/*
 * Collects pushed alarms on one side and files them into the alarm store on the other. Push only
 * queues a record under m_lock; File takes the whole queue and does the store work on the main
 * thread. Summary then reads the store and the class counts, so it belongs on the thread that
 * calls File. The server version set in the constructor decides which columns Summary prints.
 */
#include "tools/svrlink-cli/alarm_demo.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <cstdlib>
#include <filesystem>

namespace cli {

namespace {

std::string AlarmText(const std::wstring& text) { return platform::WideToUtf8(text); }

} // namespace

struct AlarmDemo::Impl {
    // The plug-in keeps its action files in a private folder of this run.
    std::string actions;
    CAlarmPluginMgr plugins;
    // store is built before classes and gets only the address of a member not yet constructed.
    // classes then calls store.Types(), which needs a finished store, so these two must not change
    // places. Destruction runs the other way, and plugins outlives the store that points to it.
    CAlarmDataManager store{&plugins, &classes};
    CAlarmClassifyManager classes{&store.Types()};
};

AlarmDemo::AlarmDemo(int serverVersion) : m_impl(std::make_unique<Impl>())
{
    // Summary reads this setting back through IsSvrVerV7, so it has to be in place before any
    // alarm is shown.
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(serverVersion);
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    // The program's texts in the current language.
    std::wstring language;
    CLangMgr* languages = CStaticObject<CLangMgr>::GetInstance();
    languages->ReadLanguage(language);
    CLanguage::GetInstance()->SetLanguageFile(language);
    std::string folder = (std::filesystem::temp_directory_path() / "svrlink-cli-alarms.XXXXXX").string();
    // mkdtemp replaces the six X in folder itself, so the real path is known only after the call.
    // On failure actions stays empty and the destructor removes nothing.
    if (mkdtemp(folder.data()))
        m_impl->actions = folder;
    m_impl->plugins.LoadFrom(m_impl->plugins.PluginRoot(), languages->GetCurrentLangFile(),
                             platform::Utf8ToWide(m_impl->actions + "/"));
}

AlarmDemo::~AlarmDemo()
{
    // The plug-ins keep files in the actions folder, so they are unloaded before it is deleted.
    m_impl->plugins.UnloadAll();
    if (!m_impl->actions.empty()) {
        std::error_code error;
        // The error_code form reports a failed removal without throwing a filesystem_error out of
        // the destructor.
        std::filesystem::remove_all(m_impl->actions, error);
    }
}

void AlarmDemo::Push(const _tagGPSVehicleAlarm& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_waiting.push_back(record);
}

size_t AlarmDemo::File()
{
    std::vector<_tagGPSVehicleAlarm> records;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping empties the queue in one short step. The store work below runs without the
        // lock, so a callback thread in Push does not wait for it.
        records.swap(m_waiting);
    }
    for (const _tagGPSVehicleAlarm& record : records) {
        // The received position goes with the record, as the event pane hands it.
        const _tagGPSVehicleGps received = record.Gps;
        m_impl->store.AddAlarm(&record, &received);
    }
    return records.size();
}

std::vector<std::string> AlarmDemo::Summary(int rows)
{
    CAlarmDataManager& store = m_impl->store;
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    std::vector<std::string> lines;
    const int count = store.GetAlarmCount();
    lines.push_back("alarm store: " + std::to_string(count) + " rows (generation " + (v7 ? "7" : "6") +
                    "), alarm plug-ins " + std::to_string(m_impl->plugins.GetPluginNames().size()));
    const auto cell = [&store](int row, int column) { return AlarmText(store.GetAlarmCellText(row, column)); };
    // With 20 alarms and rows 8 this prints rows 0 to 7, while the first line still says 20.
    for (int row = 0; row < count && row < rows; ++row) {
        if (v7) {
            lines.push_back("alarm row " + std::to_string(row) + " | " + cell(row, 0) + " | " + cell(row, 2) +
                            " | start " + cell(row, 3) + " | end " + cell(row, 4) + " | " + cell(row, 5) + " | " +
                            cell(row, 10));
        } else {
            lines.push_back("alarm row " + std::to_string(row) + " | " + cell(row, 0) + " | " + cell(row, 3) +
                            " | " + cell(row, 2) + " | " + cell(row, 5));
        }
    }
    std::string classes = "alarm classes:";
    for (int cls = 0; cls < CAlarmClassifyManager::kClassCount; ++cls) {
        const std::wstring name = m_impl->classes.GetClassName(cls);
        // A class without a name prints as "-", so its count keeps its place in the list.
        classes += (cls ? ", " : " ") + (name.empty() ? "-" : AlarmText(name)) + " " +
                   std::to_string(m_impl->classes.GetAlarmCount(cls));
    }
    lines.push_back(classes);
    return lines;
}

} // namespace cli
