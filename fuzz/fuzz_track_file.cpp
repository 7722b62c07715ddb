// The local track file reader on arbitrary bytes, read as the current form
// and, when the bytes begin with a test magic, as the older form: only whole
// points count, current points come back byte for byte, converted points
// keep their position block, and the plausible indexes stay inside the track.
#include "tarvenor/track/track_file_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Goes to both the reader and the form check below, so the two agree on which heads count as the
// older form.
constexpr std::string_view kTestOldMagic = "OLDTRACK0001";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CObjPool<_VehicleTrack_S> pool(4, 4);
    TrackPointList list;
    TrackLoadState state;
    int vehicleId = 0;
    std::string name;
    CMemoryTrackSource source(bytes);
    const int result = ReadTrackFile(source, list, vehicleId, name, pool, state, kTestOldMagic);

    // The head is decoded a second time, apart from the reader, to predict its result: 1 for a
    // recognised form, 0 otherwise.
    const auto head = DecodeTrackFileHead(data, size);
    const TrackFileForm form = head ? RecogniseTrackHead(*head, kTestOldMagic) : TrackFileForm::Unknown;
    if (result != (form != TrackFileForm::Unknown ? 1 : 0))
        std::abort();
    // A refused input must leave the list, id and name as they were initialised.
    if (!result) {
        if (!list.empty() || vehicleId != 0 || !name.empty())
            std::abort();
        return 0;
    }
    // A known form implies a decoded head, so the dereference holds. The name may fill its whole
    // field.
    if (vehicleId != head->nVehiID || name.size() > sizeof(head->szVehiName))
        std::abort();

    // Relies on a head decoding only when size covers it; otherwise this unsigned subtraction
    // would wrap.
    const size_t body = size - sizeof(_tagTrackFileHead);
    if (form == TrackFileForm::Current) {
        // Division drops a trailing partial point: two and a half points of body must give 2.
        if (list.size() != body / sizeof(_VehicleTrack_S))
            std::abort();
        for (size_t i = 0; i < list.size(); ++i) {
            if (std::memcmp(list[i], data + sizeof(_tagTrackFileHead) + i * sizeof(_VehicleTrack_S),
                            sizeof(_VehicleTrack_S)) != 0)
                std::abort();
        }
        if (state.firstPlausible != -1 || state.lastPlausible != -1 || state.distanceMileage != 0)
            std::abort();
    } else {
        if (list.size() != body / sizeof(_tagTrackPointOld))
            std::abort();
        for (size_t i = 0; i < list.size(); ++i) {
            const auto old = DecodeOldTrackPoint(data + sizeof(_tagTrackFileHead) + i * sizeof(_tagTrackPointOld),
                                                 sizeof(_tagTrackPointOld));
            if (!old || std::memcmp(&list[i]->Gps, &old->Gps, sizeof(old->Gps)) != 0)
                std::abort();
            if (list[i]->nDrift != 0 && list[i]->nDrift != 1)
                std::abort();
            // strnlen returns the field size when there is no terminator, so this demands one
            // inside the field.
            if (strnlen(list[i]->szName, sizeof(list[i]->szName)) >= sizeof(list[i]->szName))
                std::abort();
        }
        const int count = static_cast<int>(list.size());
        // With 3 points, first must be 0 and last 0 to 2; with none, both must be -1.
        if (state.firstPlausible < -1 || state.firstPlausible >= count || state.lastPlausible < state.firstPlausible ||
            state.lastPlausible >= count || (count > 0 && state.firstPlausible != 0))
            std::abort();
    }

    // Taken before the points go back: with 5 free and 3 listed, 8 must be free afterwards and 8
    // the total, so a point the reader took but never listed shows up.
    const size_t free = pool.GetFreeCount();
    for (_VehicleTrack_S* point : list)
        pool.Free(point);
    if (pool.GetFreeCount() != free + list.size() || pool.GetFreeCount() != pool.GetTotalCount())
        std::abort();
    return 0;
}
