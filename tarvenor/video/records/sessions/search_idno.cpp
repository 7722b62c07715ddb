// The device number a net search sends.
#include "tarvenor/video/records/sessions/search_idno.h"

#include "tarvenor/video/records/sessions/record_codes.h"

namespace records {

std::string SearchIdno(const std::string& deviceIdno, int location, bool serverV7,
                       const std::function<std::optional<std::string>(const std::string&)>& vehicleOf)
{
    // Without a NUL, find gives npos and min picks the size, so the whole text stays; "12\0ab" of
    // five bytes becomes "12".
    std::string idno = deviceIdno.substr(0, std::min(deviceIdno.size(), deviceIdno.find('\0')));
    if (idno.size() > kSearchIdnoMax)
        idno.resize(kSearchIdnoMax);
    // vehicleOf may be empty, and calling an empty std::function throws, so it is tested first. It
    // is asked with the number already cut.
    if (serverV7 && (location == kLocationStorageServer || location == kLocationDownloadServer) && vehicleOf) {
        if (std::optional<std::string> vehicle = vehicleOf(idno)) {
            idno = std::move(*vehicle);
            if (idno.size() > kSearchIdnoMax)
                idno.resize(kSearchIdnoMax);
        }
    }
    return idno;
}

} // namespace records
