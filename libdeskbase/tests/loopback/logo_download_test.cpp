// The server logo fetched over HTTP from the loopback platform server: only
// from the logged-in server, within the size limit, and stored only when it
// decodes as a picture.
#include "controls/skin/img_base.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/logo_download.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/tests/logo_pictures.h"
#include "platform/code_page.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

namespace logo_download_test {

namespace {

namespace fs = std::filesystem;

// Drives DownloadServerLogo from end to end: the login record gives the URL and the permitted
// host, the loopback server gives the answer, and the logo folder shows what was kept. The fixture
// starts the server, sets up the operator's folder and logs in, in that order, so a test only has
// to serve an answer or change the login. Refusals are checked by their result code and by what
// they must not do: touch the stored logo, leave other files behind, ask a decoder or open a
// connection.
constexpr const char* kLogoTarget = "/product/orvex/install/logo.png";

std::string PngPicture(int width, int height) { return logo_pictures::Encoded(wxBITMAP_TYPE_PNG, width, height); }

// A missing file reads as an empty string, so comparing with a real picture also proves that the
// file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogoDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because LogIn below takes its port from the running server.
        ASSERT_TRUE(m_sim.Start());
        fs::create_directories(m_dir.File("user"));
        // This folder is never created, so no theme picture can win over the server's.
        m_logo.SetThemeLogoFolder(platform::Utf8ToWide(m_dir.File("theme/")));
        m_logo.Init(platform::Utf8ToWide(m_dir.File("user")));
        LogIn("127.0.0.1", "");
    }

    // Logged in to the loopback server; its web server answers on the
    // directory port, at webAddress when the record names one.
    void LogIn(const char* server, const char* webAddress)
    {
        m_appInfo.SetLoginInfo(platform::Utf8ToWide(server).c_str(), m_sim.DirectoryPort(), L"c", L"ops", nullptr,
                               L"fleet");
        _tagGPSAppInfo info{};
        info.nWebPort = m_sim.DirectoryPort();
        // The record starts zeroed and the copy stops one byte short, so the text stays
        // terminated. With an empty webAddress the URL falls back to the login server.
        std::strncpy(info.szWebAddress, webAddress, sizeof info.szWebAddress - 1);
        m_appInfo.SetAppInfo(info);
    }

    void Serve(sim::HttpAnswer answer) { m_sim.Http().SetRoute(kLogoTarget, std::move(answer)); }

    // Claims image/png whatever the bytes are, so a web page served this way can be refused only
    // for its content.
    static sim::HttpAnswer Picture(std::string bytes)
    {
        sim::HttpAnswer answer;
        answer.body = std::move(bytes);
        answer.contentType = "image/png";
        return answer;
    }

    std::string Stored() const { return m_dir.File("user/logo/svrlogo.png"); }

    // The names in the logo folder: a download leaves nothing beside the logo.
    std::vector<std::string> LogoFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.File("user/logo")))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order; sorting makes the comparison stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    sim::PlatformSim m_sim;
    TempFolder m_dir{"logo-download-test"};
    CMgrAppInfo m_appInfo;
    CMgrLogo m_logo{&m_appInfo};
};

TEST_F(LogoDownload, PictureIsStoredUnderItsFixedName)
{
    const std::string png = PngPicture(48, 16);
    Serve(Picture(png));
    EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &m_appInfo), deskbase::kLogoStored);
    EXPECT_EQ(ReadFile(Stored()), png);
    EXPECT_EQ(LogoFolder(), std::vector<std::string>{"svrlogo.png"});
    const auto requests = m_sim.Http().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, kLogoTarget);
    // The logo shown is now the stored one.
    EXPECT_EQ(m_logo.GetLogoFilePath(), platform::Utf8ToWide(Stored()));
    // With neither an operator's nor a theme picture present, the choice falls through to level 3,
    // the server's.
    EXPECT_EQ(m_logo.GetLevel(), 3);
}

struct RefusedCase {
    const char* name;
    sim::HttpAnswer answer;
    // Size limit for this case. Where the picture itself is to be refused, it is set above the
    // body's size, so that the limit does not answer first.
    size_t maxBytes;
    int result;
};

TEST_F(LogoDownload, RefusedAnswersLeaveTheStoredLogo)
{
    const std::string previous = PngPicture(8, 8);
    // A picture of one colour packs very small, so 20000 bytes are added to pass the 4096 limit
    // for certain. With no length announced, the excess can be noticed only while reading.
    sim::HttpAnswer unannounced = Picture(PngPicture(300, 300) + std::string(20000, 'x'));
    unannounced.contentLength = false;
    sim::HttpAnswer missing = Picture("");
    missing.status = 404;
    missing.reason = "Not Found";
    sim::HttpAnswer truncated = Picture(PngPicture(64, 64));
    truncated.body.resize(truncated.body.size() / 2);
    // The limit of 40 lies below any PNG: signature (8), header chunk (25) and end chunk (12)
    // alone make 45 bytes.
    const RefusedCase cases[] = {
        {"larger than the limit", Picture(PngPicture(64, 64)), 40, deskbase::kLogoTooLarge},
        {"larger than the limit, no length announced", unannounced, 4096, deskbase::kLogoTooLarge},
        {"a web page", Picture("<html><body>logo</body></html>"), 4096, deskbase::kLogoNotAnImage},
        {"half a picture", truncated, 65536, deskbase::kLogoNotAnImage},
        {"a picture claiming huge sides", Picture(logo_pictures::JpegClaiming(20000, 20000)), 65536,
         deskbase::kLogoNotAnImage},
        {"not found", missing, 4096, deskbase::kLogoFetchFailed},
    };
    // A decoder in front that takes anything: a picture that is not one is
    // refused before any decoder is asked.
    logo_pictures::ClaimingDecoder decoder;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The unnamed stream closes at the end of the statement, so the old logo is on disk
            // before the download starts.
            std::ofstream(Stored(), std::ios::binary) << previous;
        }
        Serve(c.answer);
        deskbase::HttpGetLimits limits;
        limits.maxBytes = c.maxBytes;
        EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &m_appInfo, limits), c.result);
        // The old picture must survive byte for byte, so a new one may replace it only after
        // passing every check.
        EXPECT_EQ(ReadFile(Stored()), previous);
        EXPECT_EQ(LogoFolder(), std::vector<std::string>{"svrlogo.png"});
    }
    EXPECT_EQ(decoder.Asked(), 0);
}

TEST_F(LogoDownload, OnlyTheLoggedInServerIsAsked)
{
    // A good picture is on offer throughout, so each refusal below comes from the host check
    // alone.
    Serve(Picture(PngPicture(16, 16)));
    // The application information names another web host.
    LogIn("127.0.0.1", "127.0.0.2");
    EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &m_appInfo), deskbase::kLogoWrongHost);
    // Logged in by another address than the web address names.
    m_appInfo.SetLoginInfo(L"127.0.0.3", m_sim.DirectoryPort(), L"c", L"ops", nullptr, L"fleet");
    _tagGPSAppInfo info{};
    info.nWebPort = m_sim.DirectoryPort();
    std::strncpy(info.szWebAddress, "127.0.0.1", sizeof info.szWebAddress - 1);
    m_appInfo.SetAppInfo(info);
    EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &m_appInfo), deskbase::kLogoWrongHost);
    // Nobody logged in.
    CMgrAppInfo nobody;
    EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &nobody), deskbase::kLogoWrongHost);
    // The host is compared before connecting: three refused downloads and not one connection.
    EXPECT_EQ(m_sim.Http().Connections(), 0);
    EXPECT_FALSE(fs::exists(Stored()));

    // A host written in another case is the same host.
    m_appInfo.SetLoginInfo(L"LOCALHOST", m_sim.DirectoryPort(), L"c", L"ops", nullptr, L"fleet");
    // strncpy fills the rest of the field with zeros, so nothing of the earlier address remains.
    std::strncpy(info.szWebAddress, "localhost", sizeof info.szWebAddress - 1);
    m_appInfo.SetAppInfo(info);
    EXPECT_EQ(deskbase::DownloadServerLogo(&m_logo, &m_appInfo), deskbase::kLogoStored);
}

TEST_F(LogoDownload, NothingIsFetchedBeforeTheOperatorsFolderExists)
{
    // Never given Init, so it has no logo folder. The login from SetUp is valid, which leaves the
    // folder as the only reason to refuse.
    CMgrLogo fresh(&m_appInfo);
    EXPECT_EQ(deskbase::DownloadServerLogo(&fresh, &m_appInfo), deskbase::kLogoNoFolder);
    EXPECT_EQ(m_sim.Http().Connections(), 0);
}

TEST_F(LogoDownload, AddressChecks)
{
    // The host comes back in lower case without its port, which is what lets hosts be compared
    // regardless of case.
    EXPECT_EQ(deskbase::HttpUrlHost("http://Example.COM:80/x"), "example.com");
    // An IPv6 host loses its brackets.
    EXPECT_EQ(deskbase::HttpUrlHost("https://[::1]:8080/x"), "::1");
    // Schemes other than http and https give an empty host.
    EXPECT_EQ(deskbase::HttpUrlHost("ftp://127.0.0.1/x"), "");
    EXPECT_EQ(deskbase::HttpUrlHost("file:///etc/passwd"), "");
    // Both start with leftover values, to show that even a URL refused at once clears the body and
    // sets the status to 0.
    std::string body = "old";
    long status = -1;
    EXPECT_EQ(deskbase::HttpGetBounded("file:///etc/passwd", "", {}, body, &status), deskbase::kHttpGetBadUrl);
    EXPECT_EQ(body, "");
    EXPECT_EQ(status, 0);
    // The part before the @ is a user name, not the host; the host after it differs from the
    // permitted one.
    EXPECT_EQ(deskbase::HttpGetBounded("http://user@127.0.0.2:1/x", "127.0.0.1", {}, body), deskbase::kHttpGetWrongHost);
}

} // namespace

} // namespace logo_download_test
