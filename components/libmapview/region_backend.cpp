// The built-in geocoder backend: the program's administrative-region data.
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/region_index.h"
#include "platform/program_paths.h"

#include <mutex>

namespace mapview {

namespace {

// Process-wide settings, read when a backend is made. The lock guards both strings, as setters and
// readers may run on different threads.
struct RegionSource {
    std::mutex lock;
    std::string language = "english";
    std::string folder; // empty: <program folder>/AdministrativeRegion/
};

RegionSource& Source()
{
    // Built on first use, so it is ready even for a call made during static initialisation
    // elsewhere.
    static RegionSource source;
    return source;
}

// A language name becomes a file name: nothing that leaves the folder.
bool IsSafeFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Unsigned, because bytes of 0x80 and above would be negative in a signed char and be refused
    // as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20)
            return false;
    return true;
}

// Owns copies of the folder and language, so a later change of the settings affects only backends
// made after it.
class RegionBackend : public IGeocoderBackend {
public:
    RegionBackend(std::string folder, std::string language)
        : m_folder(std::move(folder)), m_language(std::move(language))
    {
    }

    GeoAnswer Resolve(double longitude, double latitude) override
    {
        if (!m_loaded) {
            // Set before reading, so a missing or empty file is not tried again on each query; the
            // empty index then answers "unknown". The flag has no lock, so calls must not overlap.
            m_loaded = true; // once per geocoder, on its worker thread
            if (IsSafeFileName(m_language)) {
                std::vector<RegionRecord> records = ReadRegionFile(m_folder + m_language);
                // Outlines are of no use without records, so the second file is read only when the
                // first gave some.
                if (!records.empty())
                    m_index.Load(records, ReadOutlineFile(m_folder + "LatitudeAndLongitude"));
            }
        }
        return m_index.Resolve(longitude, latitude);
    }

private:
    std::string m_folder;
    std::string m_language;
    bool m_loaded = false;
    RegionIndex m_index;
};

} // namespace

void SetRegionLanguage(const std::string& language)
{
    std::lock_guard<std::mutex> g(Source().lock);
    Source().language = language;
}

void SetRegionFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> g(Source().lock);
    Source().folder = folder;
}

// The result ends in a slash or is empty, which lets callers append a file name directly: "data"
// becomes "data/". The program folder is joined as it comes, so it has to bring its own slash.
std::string RegionDataFolder()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> g(Source().lock);
        folder = Source().folder;
    }
    if (folder.empty()) {
        const std::string program = platform::ProgramDir();
        folder = program.empty() ? std::string() : program + "AdministrativeRegion/";
    } else if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::unique_ptr<IGeocoderBackend> MakeRegionBackend()
{
    // Must run before the lock below is taken: it locks the same non-recursive mutex itself.
    std::string folder = RegionDataFolder();
    std::string language;
    {
        std::lock_guard<std::mutex> g(Source().lock);
        language = Source().language;
    }
    if (folder.empty()) // no program folder: no data
        language.clear();
    return std::make_unique<RegionBackend>(std::move(folder), std::move(language));
}

} // namespace mapview
