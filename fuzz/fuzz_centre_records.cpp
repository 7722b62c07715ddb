// The alarm-centre link's readers from arbitrary bytes: the list form of
// codes (a list read, written and read again gives the same codes, none of
// a range above FFF), a centre-event record of any length, and a line of
// the partner session.
#include "base/centre_wire.h"
#include "tarvenor/alarm/centre/centre_list_form.h"
#include "tarvenor/alarm/centre/centre_rules.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text(data, data + size);
    const std::set<int> codes = centre_list_form::Read(text);
    // Single items may name codes above FFF, which a written range would cut.
    if ((codes.empty() || *codes.rbegin() <= 0xFFF) && centre_list_form::Read(centre_list_form::Write(codes)) != codes)
        std::abort();

    if (const auto event = centre_rules::ReadEvent(data, size)) {
        if (event->customer.size() != 8 || event->codeText.size() != 3 || event->Key().size() != 11)
            std::abort();
    }

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto line = centre_wire::ParseLine(bytes)) {
        if (const auto decoded = centre_wire::FromHex(line->b))
            if (centre_wire::ToHex(*decoded).size() != line->b.size())
                std::abort();
    }
    return 0;
}
