#pragma once
// The devices' parameter files as the data server hands them out: a receive
// session of kind 4 for a device that holds a file gets the file as records
// of kind 16 in pieces, each carrying its offset, then the end frame. A
// device without a file is left to the other scripts. Thread-safe.
#include "tools/platform-sim/data_listener.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Fleet;

class ParamFileStore {
public:
    static constexpr size_t kDefaultPieceBytes = 96;

    void Set(const std::string& device, std::vector<uint8_t> bytes);
    // The device's file; nothing when it holds none.
    std::optional<std::vector<uint8_t>> Get(const std::string& device) const;
    std::vector<std::string> Devices() const;
    // Bytes per record of a fetch (at least 1).
    void SetPieceBytes(size_t bytes);
    // Fetches served so far.
    int Fetches() const;

    // The script of a parameter-file fetch of a device with a file; nothing
    // for other requests.
    std::optional<DataScript> ScriptFor(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<uint8_t>> m_files;
    size_t m_pieceBytes = kDefaultPieceBytes;
    int m_fetches = 0;
};

// The demo's parameter file of one device: sections of text naming the
// device, its channels and its link.
std::string DemoParamFileText(const std::string& device, int channels);
// A parameter file for every device of the fleet.
void AddDemoParamFiles(ParamFileStore& store, const Fleet& fleet);

} // namespace sim
