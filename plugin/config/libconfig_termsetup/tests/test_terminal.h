#pragma once
// Test equipment shared by the plug-in's tests:
//   TestTerminal plays a terminal behind the host's exchange callback: it
//     holds a realistic parameter table (id -> value bytes), answers read
//     requests from it as the host hands the answer on (cut to the block,
//     length word unchanged), stores the items of write lists, records every
//     exchange, and can refuse or answer oddly (raw answers, extra items).
//   TermsetupHost loads the built plug-in from the program folder by its
//     path, binds the VORU_* entry points by name and calls them in the
//     host's order.
//   ConnectInProcess points the exchange of the code linked into the test
//     (pages, rules) at a terminal.
// Test files of one target share unity batches: keep a file's
// `using namespace` inside a namespace of the file's own (namespace
// my_page_tests { using namespace termsetup; TEST(...) ... }), never at file
// scope, or names of other files become ambiguous.
#include "plugin/config/libconfig_termsetup/voru_api.h"

#include "platform/dyn_lib.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace termsetup_test {

using Bytes = std::vector<uint8_t>;
using Item = std::pair<uint32_t, Bytes>;

Bytes U8(uint32_t value);
Bytes U16(uint32_t value);
Bytes U32(uint32_t value);
Bytes Text(const std::string& bytes);
Bytes Concat(const std::vector<Bytes>& parts);
// A parameter list: count (or the given count byte) and the items.
Bytes ParamList(const std::vector<Item>& items, int countByte = -1);
// The items of a parameter list, decoded by the test's own reader; stops at
// the first item that does not fit.
std::vector<Item> DecodeList(const Bytes& list);
// The ids of a read request.
std::vector<uint32_t> DecodeRequest(const Bytes& request);

class TestTerminal {
public:
    struct Exchange {
        int isSet = 0;
        bool extended = false;
        Bytes request; // the request's meaningful bytes
        int result = 0;
    };

    // A terminal with a realistic JT/T 808 and 1078 parameter set.
    TestTerminal();

    void SetParam(uint32_t id, Bytes value) { m_params[id] = std::move(value); }
    void RemoveParam(uint32_t id) { m_params.erase(id); }
    bool HasParam(uint32_t id) const { return m_params.count(id) != 0; }
    Bytes Param(uint32_t id) const;
    // The big-endian number of a 1-, 2- or 4-byte value (0 when absent).
    uint32_t ParamNumber(uint32_t id) const;
    const std::map<uint32_t, Bytes>& Params() const { return m_params; }

    void RefuseReads(bool refuse) { m_refuseReads = refuse; }
    void RefuseWrites(bool refuse) { m_refuseWrites = refuse; }
    // Every read is answered with these bytes and this length word (-1: the
    // bytes' size) instead of the table, until cleared.
    void SetRawAnswer(Bytes data, int32_t lengthWord = -1);
    void ClearRawAnswer();
    // Items added after the asked ones of every table answer (unasked or
    // unknown ids).
    void AddExtraAnswerItem(uint32_t id, Bytes value) { m_extra.emplace_back(id, std::move(value)); }

    const std::vector<Exchange>& Exchanges() const { return m_log; }
    std::vector<Bytes> SetLists() const;
    std::vector<std::vector<uint32_t>> ReadRequests() const;
    // The last write list (empty when none).
    Bytes LastSetList() const;
    void ClearLog() { m_log.clear(); }

    // The host's callbacks; user is the TestTerminal.
    static int ExchangeCallback(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response, void* user);
    static int ExchangeCallbackEx(int isSet, ConfigExchangeBufferEx* request, ConfigExchangeBufferEx* response,
                                  void* user);
    static int FileCallback(int toDevice, const char* path, void* user);

    int fileCalls = 0;

private:
    int Serve(int isSet, bool extended, const uint8_t* request, int32_t requestLength, int32_t& responseLength,
              uint8_t* response, size_t responseCapacity);

    std::map<uint32_t, Bytes> m_params;
    std::vector<Item> m_extra;
    std::vector<Exchange> m_log;
    bool m_refuseReads = false;
    bool m_refuseWrites = false;
    bool m_raw = false;
    Bytes m_rawData;
    int32_t m_rawLength = 0;
};

// Sets the exchange of the code linked into the test to the terminal (and
// clears it again when the object goes).
class ConnectInProcess {
public:
    explicit ConnectInProcess(TestTerminal& terminal, int deviceType = 6, int deviceModel = 0);
    ~ConnectInProcess();
    ConnectInProcess(const ConnectInProcess&) = delete;
    ConnectInProcess& operator=(const ConnectInProcess&) = delete;
};

class TermsetupHost {
public:
    // The module in the program folder of the build.
    static std::string ModulePath();
    // The plug-in's English language file in the program folder.
    static std::string LanguageFile();

    explicit TermsetupHost(const std::string& modulePath = ModulePath());
    bool IsLoaded() const { return m_lib.IsOpen(); }
    const std::string& LoadError() const { return m_lib.LastError(); }
    // Whether every entry point this plug-in exports was found.
    bool HasAllEntryPoints() const;

    // The host's order before the window: language, device, channel count,
    // sizes, file mode, callbacks. False when the device was refused.
    bool Prepare(TestTerminal& terminal, int deviceType, int deviceModel, int hostFlag = 0, unsigned channels = 4,
                 const std::string& languageFile = LanguageFile());
    // VORU_DisplayConfig on the parent (a wxWindow*).
    void* Display(void* parent);
    // The host's close: WM_CLOSE through VORU_DllPreTranslateMessage.
    int Close();
    int PreTranslate(uint32_t message, WPARAM wParam, LPARAM lParam = 0);

    VoruSetLangPathFn setLangPath = nullptr;
    VoruGetDisplaySizeFn getDisplayWidth = nullptr;
    VoruGetDisplaySizeFn getDisplayHeight = nullptr;
    VoruSetConfigFunctionFn setConfigFunction = nullptr;
    VoruSetConfigFunctionExFn setConfigFunctionEx = nullptr;
    VoruDisplayConfigFn displayConfig = nullptr;
    VoruDllPreTranslateMessageFn preTranslateMessage = nullptr;
    VoruSaveLocalCfgFileFn saveLocalCfgFile = nullptr;
    VoruSetDevChannelNumFn setDevChannelNum = nullptr;
    VoruIsEnableDllFn isEnableDll = nullptr;
    VoruNoArgFn isLoadConfigFile = nullptr;
    VoruNoArgFn activePage = nullptr;

    // Calls the host made, by entry point name, in order.
    std::vector<std::string> calls;

private:
    platform::DynLib m_lib;
};

} // namespace termsetup_test
