// The test terminal and the test host.
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include "plugin/config/libconfig_termsetup/exchange/exchange_context.h"

#include <algorithm>
#include <cstring>

namespace termsetup_test {

// Keeps the low byte and drops the rest, so 0x1209 gives 0x09.
Bytes U8(uint32_t value)
{
    return Bytes{static_cast<uint8_t>(value)};
}

// High byte first, as numbers travel in parameter values: 300 becomes 0x01, 0x2C. Bits above the
// sixteenth are lost.
Bytes U16(uint32_t value)
{
    return Bytes{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes U32(uint32_t value)
{
    return Bytes{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value)};
}

// The characters go in byte for byte, with no closing zero and no code page conversion. ParamList
// adds the length byte.
Bytes Text(const std::string& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Concat(const std::vector<Bytes>& parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A negative countByte writes the real number of items. Other values go in unchecked, so a test
// can build a list whose count contradicts its items, such as one item under a count of 5.
Bytes ParamList(const std::vector<Item>& items, int countByte)
{
    Bytes list;
    list.push_back(static_cast<uint8_t>(countByte < 0 ? items.size() : static_cast<size_t>(countByte)));
    for (const Item& item : items) {
        const Bytes id = U32(item.first);
        list.insert(list.end(), id.begin(), id.end());
        // The length has one byte while the whole value is appended below, so a value must stay
        // within 255 bytes for the next item to be found.
        list.push_back(static_cast<uint8_t>(item.second.size()));
        list.insert(list.end(), item.second.begin(), item.second.end());
    }
    return list;
}

std::vector<Item> DecodeList(const Bytes& list)
{
    std::vector<Item> items;
    // Without this, the loop condition would read a count byte that is not there.
    if (list.empty())
        return items;
    size_t position = 1;
    for (size_t i = 0; i < list[0]; ++i) {
        // An item head takes five bytes, four of id and one of length. A head cut short ends the
        // walk, and the items decoded so far are kept.
        if (position + 5 > list.size())
            break;
        const uint32_t id = (uint32_t(list[position]) << 24) | (uint32_t(list[position + 1]) << 16) |
                            (uint32_t(list[position + 2]) << 8) | list[position + 3];
        const size_t length = list[position + 4];
        // Checked before the copy, so the iterators stay inside the list. In a 10-byte list with
        // one 4-byte value, the head starts at 1, the value at 6, and the end is exactly 10, which
        // still fits.
        if (position + 5 + length > list.size())
            break;
        items.emplace_back(id, Bytes(list.begin() + static_cast<long>(position + 5),
                                     list.begin() + static_cast<long>(position + 5 + length)));
        position += 5 + length;
    }
    return items;
}

std::vector<uint32_t> DecodeRequest(const Bytes& request)
{
    std::vector<uint32_t> ids;
    if (request.empty())
        return ids;
    // The second condition is the end of id i: eight ids need 1 + 4 * 8 = 33 bytes. A count that
    // promises more than the request holds yields just the complete ids.
    for (size_t i = 0; i < request[0] && 1 + 4 * (i + 1) <= request.size(); ++i) {
        const uint8_t* at = request.data() + 1 + 4 * i;
        ids.push_back((uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3]);
    }
    return ids;
}

TestTerminal::TestTerminal()
{
    // Link parameters.
    m_params[0x0001] = U32(30);
    m_params[0x0002] = U32(10);
    m_params[0x0003] = U32(3);
    m_params[0x0004] = U32(20);
    m_params[0x0005] = U32(4);
    m_params[0x0006] = U32(40);
    m_params[0x0007] = U32(2);
    // Server link.
    m_params[0x0010] = Text("CMNET");
    m_params[0x0011] = Text("gprs");
    m_params[0x0012] = Text("gprs");
    m_params[0x0013] = Text("192.168.10.20");
    m_params[0x0014] = Text("CMNET");
    m_params[0x0015] = Text("");
    m_params[0x0016] = Text("");
    m_params[0x0017] = Text("backup.example.net");
    m_params[0x0018] = U32(6608);
    m_params[0x0019] = U32(6609);
    // Reporting.
    m_params[0x0020] = U32(0);
    m_params[0x0021] = U32(0);
    m_params[0x0022] = U32(30);
    m_params[0x0027] = U32(600);
    m_params[0x0028] = U32(10);
    m_params[0x0029] = U32(30);
    m_params[0x002C] = U32(500);
    m_params[0x002D] = U32(1000);
    m_params[0x002E] = U32(2000);
    m_params[0x002F] = U32(100);
    m_params[0x0030] = U32(30);
    m_params[0x0031] = U16(500);
    // Phone numbers.
    m_params[0x0040] = Text("13800138000");
    m_params[0x0041] = Text("13800138001");
    m_params[0x0042] = Text("13800138002");
    m_params[0x0043] = Text("13800138003");
    m_params[0x0044] = Text("13800138004");
    m_params[0x0045] = U32(0);
    m_params[0x0046] = U32(300);
    m_params[0x0047] = U32(3600);
    m_params[0x0048] = Text("13800138005");
    m_params[0x0049] = Text("13800138006");
    // Alarms.
    m_params[0x0050] = U32(0x00000100);
    m_params[0x0051] = U32(0x00000001);
    m_params[0x0052] = U32(0x00000003);
    m_params[0x0053] = U32(0);
    m_params[0x0054] = U32(0x00000001);
    m_params[0x0055] = U32(120);
    m_params[0x0056] = U32(10);
    m_params[0x0057] = U32(14400);
    m_params[0x0058] = U32(28800);
    m_params[0x0059] = U32(1200);
    m_params[0x005A] = U32(7200);
    m_params[0x005D] = Bytes{0x0A, 0x19};
    m_params[0x005E] = U16(30);
    // Images.
    m_params[0x0064] = U32(0);
    m_params[0x0065] = U32(0);
    m_params[0x0070] = U32(5);
    m_params[0x0071] = U32(128);
    m_params[0x0072] = U32(64);
    m_params[0x0073] = U32(64);
    m_params[0x0074] = U32(64);
    // Audio and video (JT/T 1078), in the records the pages read: streams
    // (live CIF, 15 fps, key frame every 30, 256 kbit/s at constant bit rate;
    // stored 720P, 25 fps, key frame every 50, 2048 kbit/s at variable bit
    // rate; date, plate and channel overlaid), four cameras (the third on a
    // pan-tilt head) and the driver's microphone with audio output, stored
    // streams of the driver's and the road camera set apart, and a fifth of
    // the main storage for alarm recordings.
    const Bytes live = {0, 0, 0x00, 0x1E, 15, 0x00, 0x00, 0x01, 0x00};
    // Same layout as the live half. The key frame distance is 0x0032 = 50 and the last four bytes
    // are the bit rate, 0x00000800 = 2048.
    const Bytes stored = {1, 5, 0x00, 0x32, 25, 0x00, 0x00, 0x08, 0x00};
    const Bytes overlay = {0x07};
    // Two halves of 9 bytes and one overlay byte make 19. The defaults test compares this size
    // with sizeof(StreamRecord), so a byte added or dropped here fails it.
    const Bytes stream = Concat({live, stored, overlay});
    m_params[0x0075] = stream;
    // Two counts, four video and one audio, then four bytes per entry: 2 + 4 * 5 = 22 bytes. The
    // second byte of an entry is its logical number, and the third is 0 for video entries.
    // Changing an entry means keeping the counts in step.
    m_params[0x0076] = Bytes{4, 1, 1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 1, 4, 4, 0, 0, 1, 33, 1, 1};
    const Bytes driverStored = {1, 1, 0x00, 0x32, 25, 0x00, 0x00, 0x04, 0x00}; // D1, 1024 kbit/s
    const Bytes roadStored = {1, 6, 0x00, 0x32, 25, 0x00, 0x00, 0x10, 0x00};   // 1080P, 4096 kbit/s
    // The count 2, then for each channel its logical number and a 19-byte record laid out like the
    // one above: 1 + 2 * 20 = 41 bytes. The logical numbers must occur among the video entries of
    // the channel list.
    m_params[0x0077] = Concat({Bytes{2, 1}, live, driverStored, overlay, Bytes{2}, live, roadStored, overlay});
    m_params[0x0079] = U8(20);
    // Night rules (vendor ids): 80 % of the day's limit from 22:00 to 06:00,
    // movement alarm from 23:00 to 05:00.
    m_params[0xF001] = Bytes{1, 80, 0x22, 0x00, 0x00, 0x06, 0x00, 0x00};
    // Like the rule before it but without the percentage byte. Times carry their decimal digits as
    // hex digits, so 23:00:00 is 0x23, 0x00, 0x00.
    m_params[0xF002] = Bytes{1, 0x23, 0x00, 0x00, 0x05, 0x00, 0x00};
    // Vehicle.
    m_params[0x0080] = U32(123456);
    m_params[0x0081] = U16(44);
    m_params[0x0082] = U16(300);
    // The first two bytes form one character, so these 8 bytes read as a plate of 7 characters.
    m_params[0x0083] = Bytes{0xD4, 0xC1, 'B', '1', '2', '3', '4', '5'}; // plate in the legacy code page
    m_params[0x0084] = U8(2);
}

// Returns a copy. An absent id and an empty value look alike here; HasParam tells them apart.
Bytes TestTerminal::Param(uint32_t id) const
{
    const auto found = m_params.find(id);
    return found == m_params.end() ? Bytes() : found->second;
}

uint32_t TestTerminal::ParamNumber(uint32_t id) const
{
    const Bytes value = Param(id);
    uint32_t number = 0;
    // Other sizes are not numbers and give 0, so a 0 may also mean a text, a record or a missing
    // parameter.
    if (value.size() != 1 && value.size() != 2 && value.size() != 4)
        return 0;
    // Each step moves the earlier bytes up: 0x01, 0x2C gives 1, then 256 + 44 = 300.
    for (uint8_t byte : value)
        number = (number << 8) | byte;
    return number;
}

void TestTerminal::SetRawAnswer(Bytes data, int32_t lengthWord)
{
    m_raw = true;
    // The size has to be read before the bytes are moved away on the next line. Since a negative
    // word stands for the size, a negative length word cannot be set through this method.
    m_rawLength = lengthWord < 0 ? static_cast<int32_t>(data.size()) : lengthWord;
    m_rawData = std::move(data);
}

void TestTerminal::ClearRawAnswer()
{
    m_raw = false;
    m_rawData.clear();
}

// Refused writes are included, because Serve logs an exchange whatever its result.
std::vector<Bytes> TestTerminal::SetLists() const
{
    std::vector<Bytes> lists;
    for (const Exchange& exchange : m_log) {
        if (exchange.isSet)
            lists.push_back(exchange.request);
    }
    return lists;
}

std::vector<std::vector<uint32_t>> TestTerminal::ReadRequests() const
{
    std::vector<std::vector<uint32_t>> requests;
    for (const Exchange& exchange : m_log) {
        if (!exchange.isSet)
            requests.push_back(DecodeRequest(exchange.request));
    }
    return requests;
}

// Also empty when the last write itself carried no bytes; SetLists shows the difference.
Bytes TestTerminal::LastSetList() const
{
    const std::vector<Bytes> lists = SetLists();
    return lists.empty() ? Bytes() : lists.back();
}

// Both exchange callbacks end here and differ just in the request limit and the response capacity.
// A write, or a refused read, leaves the response and its length word untouched.
int TestTerminal::Serve(int isSet, bool extended, const uint8_t* request, int32_t requestLength,
                        int32_t& responseLength, uint8_t* response, size_t responseCapacity)
{
    Exchange record;
    record.isSet = isSet;
    record.extended = extended;
    const size_t maxRequest = extended ? 2048 : 1024;
    // A zero or negative length gives an empty request, and a length beyond the block is cut to
    // it: 2000 on the plain exchange records 1024 bytes.
    const size_t used = requestLength <= 0 ? 0 : std::min(maxRequest, static_cast<size_t>(requestLength));
    record.request.assign(request, request + used);

    int result = 1;
    if (isSet) {
        if (m_refuseWrites) {
            result = 0;
        } else {
            // The items are merged into the table: ids not in the list keep their values, unknown
            // ids are added, and the last of two equal ids wins. The moves take from the decoded
            // copy, so the logged request stays whole.
            for (Item& item : DecodeList(record.request))
                m_params[item.first] = std::move(item.second);
        }
    } else if (m_refuseReads) {
        result = 0;
    } else {
        Bytes answer;
        int32_t lengthWord = 0;
        if (m_raw) {
            // Copied rather than moved, so that the same raw answer serves every read until it is
            // cleared.
            answer = m_rawData;
            lengthWord = m_rawLength;
        } else {
            std::vector<Item> items;
            for (uint32_t id : DecodeRequest(record.request)) {
                const auto found = m_params.find(id);
                // An id the table lacks is left out instead of being answered with an empty value.
                // The answer follows the order of the request, and its count may be lower than the
                // number of ids asked.
                if (found != m_params.end())
                    items.emplace_back(id, found->second);
            }
            // Extra items join table answers alone; a raw answer goes out without them.
            items.insert(items.end(), m_extra.begin(), m_extra.end());
            answer = ParamList(items);
            lengthWord = static_cast<int32_t>(answer.size());
        }
        // As the host hands it on: cut to the block, the length word kept.
        std::memcpy(response, answer.data(), std::min(answer.size(), responseCapacity));
        // May exceed responseCapacity: the copy above is cut, the word is not, so the reader has
        // to bound its walk by its own block.
        responseLength = lengthWord;
    }
    record.result = result;
    // Logged after the work is done, so the entry carries the final result, for refusals too.
    m_log.push_back(std::move(record));
    return result;
}

int TestTerminal::ExchangeCallback(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response,
                                   void* user)
{
    auto* terminal = static_cast<TestTerminal*>(user);
    // Without a terminal or a block there is nothing to serve; the answer is the refusal value 0
    // and no exchange is logged.
    if (!terminal || !request || !response)
        return 0;
    return terminal->Serve(isSet, false, request->data, request->length, response->length, response->data,
                           sizeof(response->data));
}

int TestTerminal::ExchangeCallbackEx(int isSet, ConfigExchangeBufferEx* request, ConfigExchangeBufferEx* response,
                                     void* user)
{
    auto* terminal = static_cast<TestTerminal*>(user);
    if (!terminal || !request || !response)
        return 0;
    return terminal->Serve(isSet, true, request->data, request->length, response->length, response->data,
                           sizeof(response->data));
}

// Transfers no file: it counts the call on the terminal and reports 0 whatever the direction or
// path.
int TestTerminal::FileCallback(int, const char*, void* user)
{
    if (auto* terminal = static_cast<TestTerminal*>(user))
        ++terminal->fileCalls;
    return 0;
}

// The context keeps the terminal's address, so the terminal must outlive this object.
ConnectInProcess::ConnectInProcess(TestTerminal& terminal, int deviceType, int deviceModel)
{
    // Starts from a reset context, so that settings of an earlier test do not leak into this one.
    // It must come before the assignments, or it would undo them.
    termsetup::ResetContext();
    termsetup::ExchangeContext& context = termsetup::Context();
    context.exchange = &TestTerminal::ExchangeCallback;
    context.exchangeEx = &TestTerminal::ExchangeCallbackEx;
    context.file = &TestTerminal::FileCallback;
    context.user = &terminal;
    context.deviceType = deviceType;
    context.deviceModel = deviceModel;
}

// Resets the one shared context instead of restoring what was there before, so connections must
// not be nested.
ConnectInProcess::~ConnectInProcess()
{
    termsetup::ResetContext();
}

std::string TermsetupHost::ModulePath()
{
    return TERMSETUP_MODULE_PATH;
}

std::string TermsetupHost::LanguageFile()
{
    return std::string(TERMSETUP_BIN_DIR) + "/plugin/config/libconfig_termsetup/language/english";
}

TermsetupHost::TermsetupHost(const std::string& modulePath)
{
    // When the module does not open, the entry points stay null. Prepare then returns false,
    // Display gives null, and LoadError is there for the reason.
    if (!m_lib.Open(modulePath))
        return;
    setLangPath = m_lib.Function<VoruSetLangPathFn>("VORU_SetLangPath");
    getDisplayWidth = m_lib.Function<VoruGetDisplaySizeFn>("VORU_GetDisplayWidth");
    getDisplayHeight = m_lib.Function<VoruGetDisplaySizeFn>("VORU_GetDisplayHeight");
    setConfigFunction = m_lib.Function<VoruSetConfigFunctionFn>("VORU_SetConfigFunction");
    setConfigFunctionEx = m_lib.Function<VoruSetConfigFunctionExFn>("VORU_SetConfigFunctionEx");
    displayConfig = m_lib.Function<VoruDisplayConfigFn>("VORU_DisplayConfig");
    preTranslateMessage = m_lib.Function<VoruDllPreTranslateMessageFn>("VORU_DllPreTranslateMessage");
    saveLocalCfgFile = m_lib.Function<VoruSaveLocalCfgFileFn>("VORU_SaveLocalCfgFile");
    setDevChannelNum = m_lib.Function<VoruSetDevChannelNumFn>("VORU_SetDevChannelNum");
    isEnableDll = m_lib.Function<VoruIsEnableDllFn>("VORU_IsEnableDll");
    isLoadConfigFile = m_lib.Function<VoruNoArgFn>("VORU_IsLoadConfigFile");
    activePage = m_lib.Function<VoruNoArgFn>("VORU_ActivePage");
    // The loader requires only this one.
    if (!setConfigFunction)
        m_lib.Close();
}

bool TermsetupHost::HasAllEntryPoints() const
{
    return setLangPath && getDisplayWidth && getDisplayHeight && setConfigFunction && setConfigFunctionEx &&
           displayConfig && preTranslateMessage && saveLocalCfgFile && setDevChannelNum && isEnableDll &&
           isLoadConfigFile && activePage;
}

bool TermsetupHost::Prepare(TestTerminal& terminal, int deviceType, int deviceModel, int hostFlag, unsigned channels,
                            const std::string& languageFile)
{
    // Checked before the first call, so the calls below need no null checks of their own.
    if (!IsLoaded() || !HasAllEntryPoints())
        return false;
    calls.push_back("VORU_SetLangPath");
    setLangPath(languageFile.c_str());
    // Each name is noted before its call. After a refused device the list therefore ends with
    // VORU_IsEnableDll, which shows how far the host came.
    calls.push_back("VORU_IsEnableDll");
    if (!isEnableDll(deviceType, deviceModel, hostFlag))
        return false;
    calls.push_back("VORU_SetDevChannelNum");
    setDevChannelNum(channels);
    calls.push_back("VORU_GetDisplayWidth");
    // The result is dropped here and for the next two queries; they are made to keep the host's
    // sequence.
    getDisplayWidth();
    calls.push_back("VORU_GetDisplayHeight");
    getDisplayHeight();
    calls.push_back("VORU_IsLoadConfigFile");
    isLoadConfigFile();
    calls.push_back("VORU_SetConfigFunction");
    // The module receives the terminal's address as user data, so the terminal must live as long
    // as the module may exchange.
    setConfigFunction(&TestTerminal::ExchangeCallback, &TestTerminal::FileCallback, &terminal);
    calls.push_back("VORU_SetConfigFunctionEx");
    // No terminal is passed here, yet ExchangeCallbackEx answers 0 when its user is null. Extended
    // exchanges thus count on the pointer given in the call before.
    setConfigFunctionEx(&TestTerminal::ExchangeCallbackEx, 0);
    return true;
}

void* TermsetupHost::Display(void* parent)
{
    // Noted even when the entry point is missing, in which case null is returned.
    calls.push_back("VORU_DisplayConfig");
    return displayConfig ? displayConfig(parent, "") : nullptr;
}

// Sends the close message and returns the module's answer; the library stays loaded.
int TermsetupHost::Close()
{
    return PreTranslate(voru::kWmClose, 0, 0);
}

int TermsetupHost::PreTranslate(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Unlike Display, a missing entry point leaves no trace in the call list.
    if (!preTranslateMessage)
        return 0;
    calls.push_back("VORU_DllPreTranslateMessage");
    // Zeroed first, so the fields not set below, the window handle among them, are null or 0.
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return preTranslateMessage(&msg);
}

} // namespace termsetup_test
