#pragma once
// What the push-to-talk window decides, without a window: the first field
// that stops a login, the control's dispatch calls with their arguments, the
// join button's toggle, and where the radio password is remembered.
#include "tarvenor/video/partners/control_host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvik_talk_back_rules {

// Control ids of the window (template 353).
enum ControlId : int {
    IDC_IP = 1000,
    IDC_PORT = 1001,
    IDC_DEVICE_ID = 1002,
    IDC_PASSWORD = 1003,
    IDC_ALIAS = 1004,
    IDC_GROUP_ID = 1005,
    IDC_BAUD_RATE = 1006,
    IDC_JOIN = 1014,
    IDC_STATUS = 1252,
    IDC_PORT_COMBO = 1458,
    IDC_CONTROL = 354,
};

// Language texts.
constexpr int kTextTitle = 69220;
constexpr int kTextNoControl = 69221;
constexpr int kTextJoin = 69223;
constexpr int kTextLeave = 69224;
constexpr int kTextOk = 10001;
constexpr int kTextFieldMissing = 10528;
constexpr int kTextBaudRate = 70163;
constexpr int kTextPort = 61026;
constexpr int kTextDeviceIdPart = 16109; // in "%sID"
constexpr int kTextPassword = 10102;
constexpr int kTextAlias = 39907;
constexpr int kTextGroupId = 21006;

// The control's file below the program folder.
constexpr const char* kControlFile = "plugin/HalvikTalkBack/HalvikPttX.ocx";
constexpr ComClassId kControlClassId = {0xF14C33DB, 0x83D1, 0x4D3D, {0x82, 0x6F, 0x85, 0x08, 0x2C, 0x76, 0xA0, 0x12}};
// Placement of the control in the window, as corners.
constexpr int kControlLeft = 1, kControlTop = 27, kControlRight = 600, kControlBottom = 100;
constexpr int kFirstPort = 1, kLastPort = 32;

// Dispatch ids of the control.
enum Dispatch : int {
    kDispVolume = 11,
    kDispLanguage = 12,
    kDispSerialPort = 13,
    kDispServer = 14,
    kDispStart = 15,
    kDispLogin = 16,
    kDispJoinGroup = 18,
    kDispLeaveGroup = 19,
};
constexpr int32_t kVolumeAfterCreation = 120;

// The fields as the window reads them; port is the selected item's port
// number (nullopt: nothing selected).
struct Fields {
    std::optional<int> port;
    std::wstring baudRate, address, serverPort, deviceId, password, alias, groupId;
};

// The control that stops a login: the combo when no port is chosen, else
// the first empty field in the order baud rate, address, port, device id,
// password, alias, group id; nullopt when every field is filled.
std::optional<int> FirstMissingField(const Fields& fields);

// One dispatch call (a method, or a property set for 11 and 12).
struct Call {
    int dispatchId = 0;
    control_host::DispatchArgs arguments;
    bool operator==(const Call&) const = default;
};

// After the control was made: the language (0 for language index 0, else 1),
// then the value 11.
std::vector<Call> CreationCalls(int languageIndex);
// A login with checked fields: serial port and baud rate, the server, then 15 and 16.
std::vector<Call> LoginCalls(const Fields& fields);

// Button 1014: the call to make, the joined flag after it and the caption.
struct JoinStep {
    Call call;
    bool joined = false;
    int captionTextId = 0;
};
JoinStep ToggleJoin(bool joined, const std::wstring& deviceId);

// "COM%d" of a port number.
std::wstring PortItemText(int port);

// The radio account's password is kept in the desktop's secret store under
// this server name and the device id.
std::wstring SecretServerName(const std::wstring& address, const std::wstring& serverPort);

} // namespace halvik_talk_back_rules
