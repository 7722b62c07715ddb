// A small configuration plug-in for the host's tests, built in variants (one
// module each, by compile definition):
//   TEST_CONFIG_PLUGIN_FULL      every entry point; VORU_IsEnableDll takes the
//                                protocols of the mask TEST_CONFIG_PLUGIN_ACCEPT
//                                (bit n: protocol n) with mode 0; the Esc key is
//                                swallowed
//   TEST_CONFIG_PLUGIN_ONLY_SET  VORU_SetConfigFunction alone
//   TEST_CONFIG_PLUGIN_NO_SET    everything but VORU_SetConfigFunction
// Each call is appended as one line "<module file> <call> <arguments>" to the
// file named by the environment variable TEST_CONFIG_PLUGIN_LOG (when set).
#include "base/config_plugin_records.h"

#include "tarvenor/tests/test_plugin_call_log.h"

#include <cstdint>
#include <string>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Log(const std::string& call) { test_plugin_log::Append("TEST_CONFIG_PLUGIN_LOG", call); }

} // namespace

#if defined(TEST_CONFIG_PLUGIN_FULL) || defined(TEST_CONFIG_PLUGIN_ONLY_SET)
TEST_EXPORT void VORU_SetConfigFunction(ConfigExchangeFunc, ConfigFileFunc, void* user)
{
    Log("VORU_SetConfigFunction " + std::to_string(reinterpret_cast<uintptr_t>(user)));
}
#endif

#if defined(TEST_CONFIG_PLUGIN_FULL) || defined(TEST_CONFIG_PLUGIN_NO_SET)
TEST_EXPORT void VORU_SetConfigFunctionEx(ConfigExchangeFuncEx, int value)
{
    Log("VORU_SetConfigFunctionEx " + std::to_string(value));
}

TEST_EXPORT int VORU_IsLoadConfigFile() { return 7; }
TEST_EXPORT int VORU_GetDisplayWidth() { return 640; }
TEST_EXPORT int VORU_GetDisplayHeight() { return 480; }

TEST_EXPORT int VORU_SetLangPath(const char* path)
{
    Log(std::string("VORU_SetLangPath ") + (path ? path : "(null)"));
    return 1;
}

TEST_EXPORT void* VORU_DisplayConfig(void* parent, const char* text)
{
    Log(std::string("VORU_DisplayConfig ") + (parent ? "parent " : "null ") + (text ? text : "(null)"));
    return nullptr;
}

TEST_EXPORT int VORU_DllPreTranslateMessage(MSG* message)
{
    if (!message)
        return 0;
    Log("VORU_DllPreTranslateMessage " + std::to_string(message->message) + " " +
        std::to_string(message->wParam));
    return message->wParam == voru::kVkEscape ? 1 : 0;
}

TEST_EXPORT int VORU_ActivePage() { return 5; }

TEST_EXPORT int VORU_SaveLocalCfgFile(const char* path, int flag)
{
    Log(std::string("VORU_SaveLocalCfgFile ") + (path ? path : "(null)") + " " + std::to_string(flag));
    return 3;
}

TEST_EXPORT int VORU_SaveLocalCfgFileAll(const char* path, int flag)
{
    Log(std::string("VORU_SaveLocalCfgFileAll ") + (path ? path : "(null)") + " " + std::to_string(flag));
    return 4;
}

TEST_EXPORT int VORU_SetDevChannelNum(unsigned count)
{
    Log("VORU_SetDevChannelNum " + std::to_string(count));
    return 1;
}

TEST_EXPORT int VORU_SetDevType(uint8_t type)
{
    Log("VORU_SetDevType " + std::to_string(type));
    return 1;
}

TEST_EXPORT int VORU_SetUserType() { return 1; }

TEST_EXPORT int VORU_IsEnableDll(int protocol, int factoryType, int mode)
{
    Log("VORU_IsEnableDll " + std::to_string(protocol) + " " + std::to_string(factoryType) + " " +
        std::to_string(mode));
    const unsigned accepted = TEST_CONFIG_PLUGIN_ACCEPT;
    return mode == 0 && protocol >= 0 && protocol < 32 && (accepted & (1u << protocol)) != 0 ? 1 : 0;
}
#endif
