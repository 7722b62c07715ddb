#pragma once
// What the two SMS command dialogs decide without a display: the inputs
// each command shows, the target list's rows (each vehicle once, with the
// terminal user name and password it was added with, which never reach a
// list column), the list's context menu, the checks before a send and the
// messages of a send, built for every row before any goes out.
#include "tarvenor/devices/send/sms_command_rules.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace sms_dlg {

inline constexpr int kCmdDeleteSelected = 32951;
inline constexpr int kCmdDeleteAll = 32952;
inline constexpr int kTextDeleteSelected = 39721;
inline constexpr int kTextDeleteAll = 39722;
inline constexpr int kTextHasVehicle = 61021;

// The reset a send or a cancel leaves in the command window.
inline constexpr const wchar_t* kResetDelay = L"0";
inline constexpr const wchar_t* kResetAddress = L"127.0.0.1";
inline constexpr const wchar_t* kResetPort = L"0";
inline constexpr const wchar_t* kDefaultPort = L"8501";
inline constexpr size_t kPhoneChars = 11;

// Inputs shown by the command window's type (0 reboot, 1 centre, 2 3G).
struct TypeInputs {
    bool delays = false;
    bool centre = false;
    bool dialling = false;
    bool operator==(const TypeInputs&) const = default;
};
TypeInputs InputsOf(int type);

// The number dialog's inputs by mode (0 new device number, 1 state query).
struct NumberInputs {
    bool number = false;
    bool stateKind = false;
    bool receiptChecked = false;
    bool receiptEnabled = true;
    bool operator==(const NumberInputs&) const = default;
};
NumberInputs NumberInputsOf(int mode);

// The target list's menu: command ids in order, 0 for a separator; empty
// for an empty list.
std::vector<int> TargetMenu(size_t rows, size_t selected);

// The instructions document under the program folder for a language name.
std::wstring InstructionsPath(const std::wstring& programFolder, const std::wstring& language);

struct Row {
    int vehicleId = 0;
    std::wstring user;
    std::wstring password;
};

class CMessageRows {
public:
    // False when the vehicle is listed already.
    bool Add(Row row);
    bool Contains(int vehicleId) const { return m_ids.count(vehicleId) != 0; }
    // Rows by list index, in any order; indexes out of range are ignored.
    void Remove(std::vector<int> rows);
    void Clear();
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::unordered_set<int> m_ids;
    std::vector<Row> m_rows;
};

// What the operator entered in the command window.
struct CommandInputs {
    int type = sms_cmd::kTypeReboot;
    std::wstring closeDelay;
    std::wstring restartDelay;
    std::wstring address;
    std::wstring port;
    int dialling = -1;
    bool receipt = false;
    std::wstring phone;
};

// The refusal before anything is looked at: no rows (61016), a receipt
// without a phone number (61008); 0 when the send may go on.
int CheckCommandSend(size_t rows, const CommandInputs& inputs);

// One row's message, or the refusal of its values.
sms_cmd::Built BuildCommand(const Row& row, const CommandInputs& inputs);

// What the operator entered in the number dialog.
struct NumberInputsEntered {
    int mode = -1;
    std::wstring number;
    std::wstring stateKind;
    bool receipt = false;
    std::wstring phone;
};

// The number dialog's refusal before the vehicle is looked at (61008,
// 61009), 0 when the send may go on.
int CheckNumberSend(const NumberInputsEntered& inputs);

// The message of the number dialog; no message and no refusal when no
// command is chosen.
sms_cmd::Built BuildNumber(const std::wstring& user, const std::wstring& password, const NumberInputsEntered& inputs);

} // namespace sms_dlg
