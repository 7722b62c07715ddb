// The SMS command dialogs' decisions.
#include "tarvenor/devices/send/sms_dialog_rules.h"

#include <algorithm>

namespace sms_dlg {

// Decides what two SMS command dialogs show, whether a send may start and which message it
// carries. A send takes two steps: the check functions look for missing rows, phone or number,
// then the build functions pass the entries to sms_cmd, which tests their characters and length.
// The target rows are a vector in list order beside a set of vehicle ids, and the two change
// together.
TypeInputs InputsOf(int type)
{
    TypeInputs inputs;
    inputs.delays = type == sms_cmd::kTypeReboot;
    inputs.centre = type == sms_cmd::kTypeCentre;
    inputs.dialling = type == sms_cmd::kType3G;
    return inputs;
}

NumberInputs NumberInputsOf(int mode)
{
    // A mode other than 0 or 1 keeps the defaults: no number or state input, and a receipt box
    // that is unchecked but enabled.
    NumberInputs inputs;
    if (mode == 0) {
        inputs.number = true;
    } else if (mode == 1) {
        // The state answer always comes back by SMS: the receipt is forced.
        inputs.stateKind = true;
        inputs.receiptChecked = true;
        inputs.receiptEnabled = false;
    }
    return inputs;
}

std::vector<int> TargetMenu(size_t rows, size_t selected)
{
    if (rows == 0)
        return {};
    if (selected == 0)
        return {kCmdDeleteAll};
    return {kCmdDeleteSelected, 0, kCmdDeleteAll};
}

std::wstring InstructionsPath(const std::wstring& programFolder, const std::wstring& language)
{
    std::wstring folder = programFolder;
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    folder += L"SendMessageDoc";
    if (language == L"chinese")
        return folder + L"/chinese.pdf";
    if (language == L"english")
        return folder + L"/english.pdf";
    // Another language gets the folder itself, so the operator can pick a document: the result
    // need not name a file.
    return folder;
}

bool CMessageRows::Add(Row row)
{
    // The insert is also the duplicate test. A vehicle listed already keeps the user and password
    // it was first added with.
    if (!m_ids.insert(row.vehicleId).second)
        return false;
    m_rows.push_back(std::move(row));
    return true;
}

void CMessageRows::Remove(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Back to front, so the lower indexes stay valid: for rows 0 and 2, row 2 goes first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || static_cast<size_t>(*it) >= m_rows.size())
            continue;
        // The id must be read from the row before the row is erased.
        m_ids.erase(m_rows[static_cast<size_t>(*it)].vehicleId);
        m_rows.erase(m_rows.begin() + *it);
    }
}

void CMessageRows::Clear()
{
    m_ids.clear();
    m_rows.clear();
}

int CheckCommandSend(size_t rows, const CommandInputs& inputs)
{
    if (rows == 0)
        return sms_cmd::kTextNoRows;
    // The phone matters only with a receipt, as the head leaves it out otherwise.
    if (inputs.receipt && inputs.phone.empty())
        return sms_cmd::kTextNoPhone;
    return 0;
}

sms_cmd::Built BuildCommand(const Row& row, const CommandInputs& inputs)
{
    const sms_cmd::Head head{row.user, row.password, inputs.receipt, inputs.phone};
    switch (inputs.type) {
    case sms_cmd::kTypeReboot: return sms_cmd::Reboot(head, inputs.closeDelay, inputs.restartDelay);
    case sms_cmd::kTypeCentre: return sms_cmd::Centre(head, inputs.address, inputs.port);
    case sms_cmd::kType3G: return sms_cmd::Dialling(head, inputs.dialling);
    // An unknown type gives neither message nor refusal, so a refusal of 0 alone doesn't mean
    // there is something to send.
    default: return {};
    }
}

int CheckNumberSend(const NumberInputsEntered& inputs)
{
    // The receipt flag isn't asked here, because GetState forces the receipt and so needs the
    // phone.
    if (inputs.mode == 1 && inputs.phone.empty())
        return sms_cmd::kTextNoPhone;
    if (inputs.mode == 0) {
        if (inputs.number.empty())
            return sms_cmd::kTextNoNumber;
        if (inputs.receipt && inputs.phone.empty())
            return sms_cmd::kTextNoPhone;
    }
    // Modes other than 0 and 1 also get here with 0; BuildNumber then returns no message.
    return 0;
}

sms_cmd::Built BuildNumber(const std::wstring& user, const std::wstring& password, const NumberInputsEntered& inputs)
{
    const sms_cmd::Head head{user, password, inputs.receipt, inputs.phone};
    if (inputs.mode == 0)
        return sms_cmd::SetNumber(head, inputs.number);
    if (inputs.mode == 1)
        return sms_cmd::GetState(head, inputs.stateKind);
    return {};
}

} // namespace sms_dlg
