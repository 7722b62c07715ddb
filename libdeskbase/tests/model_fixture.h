#pragma once
// Shared set-up of the model tests: the library's settings store registered
// (values changed for the run only, no files), the library's language table
// reading a test language file in which text id N reads "[N]", local time
// in UTC, and per test: no UTF-8 flag, a generation-6 server, no edition
// bits, the settings the test changed put back.
#include "base/fleet_records.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace model_test {

// Language ids the model's texts use, in ranges.
inline const std::pair<int, int> kTextRanges[] = {
    {10000, 10100}, {19800, 19810}, {19990, 19999}, {33110, 33120}, {20000, 20100}, {31000, 31200}, {39600, 39700}, {39800, 39820}, {61000, 61030},
    {63000, 63050}, {69200, 69210}, {70215, 70225}, {84100, 84160}, {84500, 84520},
    {10101, 10101}, {16112, 16112}, {26018, 26019}, {27035, 27035}, {27109, 27113}, {39780, 39799}, {69419, 69435}, {84200, 84215}, {84260, 84270},
    // kind texts of the user's map objects
    {69109, 69110},
    // status, alarm-type and error texts
    {10110, 10120}, {10520, 10575}, {19980, 19989}, {27000, 27005}, {30045, 30052}, {30995, 30999}, {33240, 33260},
    {39920, 39930}, {40000, 40015}, {50005, 50010}, {62000, 62010}, {64005, 64010}, {68025, 68030}, {84260, 84265},
};

// Copies text into a record field, without a terminator when it fills it.
template <size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// "[N]": what the test language file holds for text id N.
inline std::wstring Text(int id) { return L"[" + std::to_wstring(id) + L"]"; }

// Once per process.
inline void EnsureModelEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("TZ", "UTC0", 1);
    tzset();
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "model-test.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    const fs::path root = pattern;
    // The process's folder, removed at exit by this process only (a forked
    // child that exits must not take it from the parent).
    static struct Cleanup {
        fs::path path;
        pid_t owner;
        ~Cleanup()
        {
            std::error_code ec;
            if (getpid() == owner)
                fs::remove_all(path, ec);
        }
    } cleanup{root, getpid()};
    setenv("HOME", (root / "home").c_str(), 1);
    fs::create_directories(root / "home");
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();

    std::u16string text = u"\xFEFF[STRING]\r\n";
    for (const auto& [first, last] : kTextRanges)
        for (int id = first; id <= last; ++id) {
            const std::string line = std::to_string(id) + "=[" + std::to_string(id) + "]\r\n";
            text.append(line.begin(), line.end());
        }
    const fs::path lang = root / "english";
    std::ofstream(lang, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(lang.string()));
}

class ModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureModelEnvironment(); }

    void SetUp() override
    {
        SetUtf8(false);
        SetServerV7(false);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    }

    void TearDown() override
    {
        for (const auto& [id, value] : m_saved)
            Store()->UpdateIniInt(id, value);
        m_saved.clear();
        SetUtf8(false);
        SetServerV7(false);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    }

    static CConfigPelquinINI* Store() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // Changes a setting for this test.
    void Setting(int id, int value)
    {
        if (!m_saved.count(id))
            m_saved[id] = Store()->ReadIniInt(id);
        Store()->UpdateIniInt(id, value);
    }

    static void SetUtf8(bool on)
    {
        _tagGPSAppInfo info{};
        info.ucUtf8 = on ? 1 : 0;
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(info);
    }
    static void SetServerV7(bool on) { CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(on ? 2 : 0); }
    static void SetEdition(int bit, bool on)
    {
        CVersionsMgr* v = CStaticObject<CVersionsMgr>::GetInstance();
        const int mask = v->GetVersionValue();
        v->SetVersionValue(on ? (mask | (1 << bit)) : (mask & ~(1 << bit)));
    }

    // The local calendar time (UTC here) of a time_t as a packed GPS time.
    static uint32_t PackedLocal(time_t t)
    {
        tm local{};
        localtime_r(&t, &local);
        return GpsTimePack(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
    }

private:
    std::map<int, int> m_saved;
};

} // namespace model_test
