// The popup text that lists the files refused as already queued.
#include "tarvenor/video/records/queue/download_queue.h"

namespace rec_queue {

std::wstring DuplicateNotice(const std::wstring& vehicleText, const std::wstring& vehicleName,
                             const std::vector<std::wstring>& names, const std::wstring& closingText)
{
    std::wstring text = vehicleText + L":" + vehicleName + L"\r";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 3) {
            text += L"...\r\n";
            break;
        }
        text += names[i] + L"\r\n";
    }
    return text + closingText;
}

} // namespace rec_queue
