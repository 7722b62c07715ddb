/*
 * Runs a window test against a real server and program, and judges it by what the screen shows.
 * SetUp creates both process objects, StartServer must come before StartProgram, which needs the
 * server's port, and TearDown saves evidence before it stops the program and then the server. The
 * waiting methods poll screenshots: text is searched for in a region or in the smaller windows,
 * and video is told from a single repaint by several changes in a row.
 */
#include "testsupport/journey/journey_test.h"

#include "testsupport/eventually.h"

#include "testsupport/journey/journey_paths.h"

#include <cstdint>
#include <filesystem>

namespace journey {

namespace {

constexpr auto kFrameGap = std::chrono::milliseconds(250);
// Moving pictures: this many changes in a row, within so many looks.
constexpr int kChangesInARow = 3;
constexpr int kLooks = 6;

// The demo's platform server (scripts/run.sh): a generation-7 server with
// twenty vehicles.
const std::vector<std::string> kDemoServer = {"--generation", "7", "--vehicles", "20"};

} // namespace

JourneyTest::JourneyTest() : m_folder(OutputFolder()), m_input(m_display) {}

void JourneyTest::SetUp()
{
    // A failed assertion leaves SetUp here with both pointers still null, which is why TearDown
    // checks them.
    ASSERT_TRUE(m_display.IsOpen()) << "no X display (DISPLAY); journeys run through build/test-env-display";
    m_server = std::make_unique<SimProcess>(m_folder);
    m_program = std::make_unique<ProgramProcess>(m_folder);
}

void JourneyTest::TearDown()
{
    if (HasFailure()) {
        // Taken while the program still runs; after Stop its windows would be gone from the
        // picture.
        Keep(Shot(), "failure-screen");
        std::cout << "journey evidence in " << m_folder << " (failure-screen.ppm, logs, the server's record)\n";
        if (m_program)
            std::cout << m_program->LogTail() << "\n";
        if (m_server) {
            std::cout << "-- platform-sim output:\n" << m_server->LogTail() << "\n";
            std::cout << "-- platform-sim record:\n" << m_server->Record().Tail() << "\n";
        }
        // The program's logs beside the evidence.
        std::error_code ignored;
        std::filesystem::copy(ProgramProcess::UserFolder() + "/Log", m_folder + "/program-logs",
                              std::filesystem::copy_options::recursive, ignored);
    }
    if (m_program)
        m_program->Stop();
    if (m_server)
        m_server->Stop();
}

bool JourneyTest::StartServer(const std::vector<std::string>& options)
{
    std::vector<std::string> all = kDemoServer;
    all.insert(all.end(), options.begin(), options.end());
    return m_server->Start(all);
}

bool JourneyTest::StartProgram(const std::vector<std::string>& options)
{
    if (!m_program->Start(m_server->DirectoryPort(), options))
        return false;
    // The device tree lists the fleet once the login is through.
    return WaitForText("All vehicles", {0, 0, 600, 300}, std::chrono::seconds(60)).has_value();
}

bool JourneyTest::StartDemo(const std::vector<std::string>& serverOptions,
                            const std::vector<std::string>& programOptions)
{
    // The program is not started when the server fails to start.
    return StartServer(serverOptions) && StartProgram(programOptions);
}

std::optional<ScreenRect> JourneyTest::WaitForText(const std::string& phrase, const ScreenRect& region,
                                                   std::chrono::milliseconds timeout)
{
    return m_text.WaitFor(m_display, region, phrase, timeout);
}

std::optional<ScreenRect> JourneyTest::WaitForTextInDialogs(const std::string& phrase,
                                                            std::chrono::milliseconds timeout)
{
    // The main window covers the screen; the others, topmost first.
    const ScreenRect screen = m_display.Screen();
    const auto overMain = [&](const TopWindow& window) {
        // True for a window covering less than half the screen. On 1920 x 1080 (2073600 pixels) an
        // 800 x 600 dialog counts 960000 when doubled and passes; a full-screen window doubles to
        // 4147200 and doesn't. The 64-bit start keeps the products from overflowing.
        return int64_t{window.rect.width} * window.rect.height * 2 < int64_t{screen.width} * screen.height;
    };
    std::optional<ScreenRect> found;
    Eventually(
        [&] {
            // Listed anew at each poll, so a dialog that opens during the wait is found too.
            const std::vector<TopWindow> windows = m_display.TopWindows();
            for (auto window = windows.rbegin(); window != windows.rend(); ++window)
                if (overMain(*window) && (found = m_text.Find(Shot(window->rect), phrase)))
                    return true;
            return false;
        },
        timeout);
    return found;
}

bool JourneyTest::ShowsMovingPictures(const ScreenRect& region, double minShare)
{
    // Video changes between every two looks; a page switched or a window
    // repainted changes once.
    ScreenImage last = Shot(region);
    int changes = 0;
    for (int look = 0; look < kLooks; ++look) {
        // A change that comes within a frame gap counts.
        ScreenImage now = last;
        // Returns at the first picture that differs enough from last, and gives up after about 250
        // ms without one.
        const bool changed = Eventually(
            [&] {
                now = Shot(region);
                return now.ChangedShare(last) > minShare;
            },
            kFrameGap);
        // A look without a change starts the count again: changed, changed, still, then three
        // changes succeeds on the sixth look, while a still fourth look leaves too few for three
        // in a row.
        changes = changed ? changes + 1 : 0;
        if (changes >= kChangesInARow)
            return true;
        // The next look compares with this picture, so a lasting change such as a switched page
        // counts once.
        last = std::move(now);
    }
    return false;
}

bool JourneyTest::WaitForMovingPictures(const ScreenRect& region, double minShare, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The time is checked only between rounds, so a round already begun may run past the end by
    // its six looks; a zero timeout gives false, normally without a look.
    while (std::chrono::steady_clock::now() < end)
        if (ShowsMovingPictures(region, minShare))
            return true;
    return false;
}

void JourneyTest::Keep(const ScreenImage& image, const std::string& name) const
{
    image.SavePpm(m_folder + "/" + name + ".ppm");
}

} // namespace journey
