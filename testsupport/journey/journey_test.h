#pragma once
// The fixture of a journey: platform-sim and the real program as processes
// on this test's display, the operator's input, the screen and the
// server's record. On a failure it leaves a screenshot and the logs in the
// test's output folder (build/journey-output/<suite>.<test>/) and prints
// their tails.
#include "testsupport/journey/program_process.h"
#include "testsupport/journey/screen_image.h"
#include "testsupport/journey/screen_text.h"
#include "testsupport/journey/sim_process.h"
#include "testsupport/journey/x_display.h"
#include "testsupport/journey/x_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace journey {

class JourneyTest : public testing::Test {
protected:
    JourneyTest();
    void SetUp() override;
    void TearDown() override;

public:
    // The journey's own steps use these; so do the helpers that know the
    // program's screen.

    // The demo fleet on a generation-7 server (the demo's own), with these
    // options besides; false when it did not start.
    bool StartServer(const std::vector<std::string>& options = {});
    // The program logging in to it; waits (bounded) until its device tree
    // lists the fleet. False when it did not come up.
    bool StartProgram(const std::vector<std::string>& options = {});
    // Both of the above.
    bool StartDemo(const std::vector<std::string>& serverOptions = {},
                   const std::vector<std::string>& programOptions = {});

    // The screen, or a part of it.
    ScreenImage Shot(const ScreenRect& region = {}) const { return ScreenImage::Grab(m_display, region); }
    // Waits (bounded) until the words show in region (the whole screen when
    // empty); their place on the screen.
    std::optional<ScreenRect> WaitForText(const std::string& phrase, const ScreenRect& region = {},
                                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same in the windows over the main one (dialogs, messages): it
    // reads those alone, a fraction of the whole screen.
    std::optional<ScreenRect> WaitForTextInDialogs(const std::string& phrase,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits (bounded) until the region shows moving pictures: shots a
    // quarter second apart differ, three times in a row, in more than
    // minShare of their pixels.
    bool WaitForMovingPictures(const ScreenRect& region, double minShare = 0.02,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Whether the region shows moving pictures now (watched for up to a
    // second and a half).
    bool ShowsMovingPictures(const ScreenRect& region, double minShare = 0.02);
    // Saves a picture into the test's output folder as NAME.ppm.
    void Keep(const ScreenImage& image, const std::string& name) const;

    const XDisplay& Display() const { return m_display; }
    XInput& Input() { return m_input; }
    const ScreenText& Text() const { return m_text; }
    SimProcess& Server() { return *m_server; }
    ProgramProcess& Program() { return *m_program; }
    const ServerRecord& Record() const { return m_server->Record(); }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    XDisplay m_display;
    XInput m_input;
    ScreenText m_text;
    std::unique_ptr<SimProcess> m_server;
    std::unique_ptr<ProgramProcess> m_program;
};

} // namespace journey
