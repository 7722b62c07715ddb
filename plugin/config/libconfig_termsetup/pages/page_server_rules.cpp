// The server link page's fields, validation and set list.
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "plugin/config/libconfig_termsetup/exchange/page_param_ids.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

namespace termsetup {

namespace {

// Ties each server field to its parameter, edit, length limit and caption, and decides which texts
// may be sent. The table is indexed by ServerField, so its rows must follow the enum's order, not
// the parameter ids. Items of an answer find their field by id in ApplyServerItem. For a write,
// ValidateServer looks at the texts first and BuildServerSetList then turns them into parameters
// in ascending id order. Both work on a ServerValues that the caller owns.
constexpr ServerFieldInfo kServerFields[kSrvFieldCount] = {
    {0x0010, 1163, 30, 17005}, // main APN
    {0x0014, 1170, 50, 17009}, // backup APN
    {0x0017, 1176, 50, 17012}, // backup address
    {0x0015, 1172, 50, 17010}, // backup user name
    {0x0016, 1174, 30, 17011}, // backup password
    {0x0013, 1168, 50, 17008}, // main address
    {0x0011, 1161, 30, 17006}, // main user name
    {0x0012, 1166, 30, 17007}, // main password
    {0x0018, 1015, 5, 17013},  // TCP port
    {0x0019, 1016, 5, 17014},  // UDP port
};

// The write's order: by id, addresses always, everything else when filled.
constexpr ServerField kServerWriteOrder[] = {kSrvMainApn,    kSrvMainUser,   kSrvMainPassword,
                                             kSrvMainAddress, kSrvBackupApn, kSrvBackupUser,
                                             kSrvBackupPassword, kSrvBackupAddress, kSrvTcpPort,
                                             kSrvUdpPort};

// These are the same ids as in ServerQueryIds; the lists are written out separately, so a new
// parameter has to go into both.
const PageParamIdsRegistrar kServerPageIds(3003, "server",
                                           {0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,
                                            0x0018, 0x0019});

bool IsServerPort(ServerField field)
{
    return field == kSrvTcpPort || field == kSrvUdpPort;
}

bool IsPortTextGood(const std::wstring& text)
{
    return IsDigitsAtMost(text, 65535);
}

} // namespace

const ServerFieldInfo& ServerFieldAt(int field)
{
    return kServerFields[field];
}

const std::vector<uint32_t>& ServerQueryIds()
{
    static const std::vector<uint32_t> ids = {0x0010, 0x0011, 0x0012, 0x0013, 0x0014,
                                              0x0015, 0x0016, 0x0017, 0x0018, 0x0019};
    return ids;
}

// Searches the field table for the id and replaces that one field's text. False means the id
// belongs to no field of this page, and values is then unchanged.
bool ApplyServerItem(ServerValues& values, uint32_t id, const uint8_t* value, size_t length)
{
    for (int field = 0; field < kSrvFieldCount; ++field) {
        if (kServerFields[field].paramId == id) {
            const bool isText = !IsServerPort(static_cast<ServerField>(field));
            // The last argument separates the kinds of field: 1 for texts, 0 for the two ports.
            values.texts[field] = FormatValue(length, value, length, 0, isText ? 1 : 0);
            return true;
        }
    }
    return false;
}

// Stops at the first fault, in the order main address, backup address, TCP port, UDP port, text
// lengths. The main address is the one field with a check of its own for being empty.
std::optional<ServerFault> ValidateServer(const ServerValues& values)
{
    const std::wstring& mainAddress = values.texts[kSrvMainAddress];
    if (mainAddress.empty())
        return ServerFault{kServerFields[kSrvMainAddress].ctrlId, kServerMainAddressLabel, kServerReasonEmptyMain};
    if (!IsHostText(mainAddress))
        return ServerFault{kServerFields[kSrvMainAddress].ctrlId, kServerMainAddressLabel, kServerReasonBadHost};
    if (!IsHostText(values.texts[kSrvBackupAddress]))
        return ServerFault{kServerFields[kSrvBackupAddress].ctrlId, kServerBackupAddressLabel,
                           kServerReasonBadHost};
    if (!IsPortTextGood(values.texts[kSrvTcpPort]))
        return ServerFault{kServerFields[kSrvTcpPort].ctrlId, kServerTcpPortLabel, kServerReasonInvalid};
    if (!IsPortTextGood(values.texts[kSrvUdpPort]))
        return ServerFault{kServerFields[kSrvUdpPort].ctrlId, kServerUdpPortLabel, kServerReasonInvalid};
    // The edits hold no more than this; a longer text (set by other means)
    // would not fit its parameter.
    for (ServerField field : kServerTextEdits) {
        const ServerFieldInfo& info = kServerFields[field];
        // The length compared is the one AnsiLength gives, not the count of wide characters in the
        // string.
        if (AnsiLength(values.texts[field]) > static_cast<size_t>(info.maxChars))
            return ServerFault{info.ctrlId, info.labelId, kServerReasonTooLong};
    }
    return std::nullopt;
}

std::wstring ServerFaultText(const ServerFault& fault)
{
    CLanguage* language = CLanguage::GetInstance();
    return language->GetString(fault.labelId) + L":" + language->GetString(fault.reasonId);
}

// Stops at the first item refused and leaves the earlier ones in the writer, so a false result
// means the writer holds a partial list.
bool BuildServerSetList(const ServerValues& values, TermParamWriter& writer, int& refusedCtrl)
{
    refusedCtrl = 0;
    for (ServerField field : kServerWriteOrder) {
        const ServerFieldInfo& info = kServerFields[field];
        const std::wstring& text = values.texts[field];
        // Both addresses go out even when empty: an empty backup clears it.
        const bool always = field == kSrvMainAddress || field == kSrvBackupAddress;
        // An empty user name, password, access point or port adds no item, so the write does not
        // mention that parameter.
        if (text.empty() && !always)
            continue;
        uint32_t number = 0;
        // A port goes out as a 32-bit number and is refused when its text does not parse; a text
        // is held to the field's maxChars.
        const bool written = IsServerPort(field) ? ParseUnsigned(text, number) && writer.AppendU32(info.paramId, number)
                                                 : writer.AppendText(info.paramId, text, info.maxChars);
        if (!written) {
            refusedCtrl = info.ctrlId;
            break;
        }
    }
    return refusedCtrl == 0;
}

bool ServerPortBalloonNeeded(const std::wstring& text)
{
    if (text.empty())
        return false;
    // A text of 70000 asks for the balloon, 65535 does not.
    const int64_t number = WideToIntSaturated(text);
    return number < 0 || number > 65535;
}

bool IsServerPasswordEdit(int ctrlId)
{
    return ctrlId == kServerFields[kSrvMainPassword].ctrlId || ctrlId == kServerFields[kSrvBackupPassword].ctrlId;
}

} // namespace termsetup
