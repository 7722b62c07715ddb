// The text sender.
#include "tarvenor/alarm/send/send_msg_tts.h"

#include "base/command_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/alarm/send/send_text_form.h"

namespace send_msg_tts {

constexpr int kRefusedText = 39717;
constexpr int kVehicleName = 1;

struct TextBytes {
    int textSwitch = 0;
    int textLevel = 0;
};

// Read anew for each text sent and each refusal shown, so both follow what the application
// information holds at that moment.
TextBytes ReadTextBytes()
{
    const _tagGPSAppInfo info = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
    return {static_cast<int>(info.ucUtf8), static_cast<int>(info.cServerLevel)};
}

// The vehicle of a device number (the vehicle's own number is tried as well).
long VehicleOfDevice(const char* idno)
{
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno);
    // The second lookup runs only when the first gives 0; a 0 from both means the vehicle is
    // unknown, and GetResultText then has no line to log.
    return vehicle ? vehicle : COMMONMGRVEHI_FindDvsDeviceByIDNO(idno);
}

} // namespace send_msg_tts

void CSendMsgTTS::SendToDevices(const std::vector<int32_t>& deviceIds)
{
    // The set folds duplicates: two ids whose devices share an IDNO lead to one command.
    std::set<std::string> idnos;
    for (int32_t id : deviceIds) {
        const long device = COMMONMGRDEV_FindDvsDeviceByID(id);
        const char* idno = device ? COMMONDEV_GetIDNOForChar(device) : nullptr;
        // A device without an IDNO, or with an empty one, is dropped here, since SendToIdnos sends
        // to whatever it is given without checking again.
        if (idno && *idno)
            idnos.insert(idno);
    }
    SendToIdnos(idnos);
}

void CSendMsgTTS::SendToIdnos(const std::set<std::string>& idnos)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    for (const std::string& idno : idnos) {
        const send_msg_tts::TextBytes bytes = send_msg_tts::ReadTextBytes();
        const send_text::Form form = send_text::ChooseForm(bytes.textSwitch, bytes.textLevel);
        // The form picks both the bytes made here and the library call below, so the two must come
        // from the same ChooseForm result. For Form::None the text is empty and no call is made.
        const std::string text = send_text::Encode(form, GetText());
        switch (form) {
        case send_text::Form::None: break;
        case send_text::Form::Plain:
            // The text calls return no handle to keep, so AwaitsAnswer stays false for this
            // sender; the registry key alone leads an answer back to it.
            SVRLINK_MCSendText(idno.c_str(), text.c_str(), UserValue(), &CSendMsg::OnCmdMsg);
            break;
        case send_text::Form::Extended:
            SVRLINK_MCSendTextEx(idno.c_str(), text.c_str(), UserValue(), &CSendMsg::OnCmdMsg);
            break;
        // Both long forms share the same calls because they differ only in the encoding, which
        // Encode has already applied.
        case send_text::Form::LongLegacy:
        case send_text::Form::LongUtf8:
            // A nonzero setting selects the call that also takes a number of seconds, itself read
            // from the settings; with zero that number is not read at all. Both are looked up
            // again for each terminal.
            if (settings->ReadIniInt(INI_ID_TTS_IS_SEND_TIME) != 0)
                SVRLINK_MCSendTextMoreEx2(idno.c_str(), text.c_str(), 0,
                                          settings->ReadIniInt(INI_ID_TTS_SEND_TIME_SECOND), UserValue(),
                                          &CSendMsg::OnCmdMsg);
            else
                SVRLINK_MCSendTextMoreEx(idno.c_str(), text.c_str(), UserValue(), &CSendMsg::OnCmdMsg);
            break;
        }
    }
}

std::wstring CSendMsgTTS::GetResultText(WPARAM, LPARAM lParam)
{
    std::wstring line;
    auto* message = reinterpret_cast<_tagMngCmdMsg*>(lParam);
    if (!message)
        return line;
    // The answer's first value is read as the terminal's IDNO and its second as the echoed text.
    // Both are pointers taken from the message, so they are used before it is released.
    const auto* idno = reinterpret_cast<const char*>(message->nValue[0]);
    const long vehicle = idno ? send_msg_tts::VehicleOfDevice(idno) : 0;
    // An accepted text or an unknown vehicle leaves the line empty. For a refused text "stop" to a
    // vehicle named A, the line is "A:(stop)" followed by text 39717.
    if (vehicle && message->nResult != 0) {
        const send_msg_tts::TextBytes bytes = send_msg_tts::ReadTextBytes();
        const std::wstring echoed = send_text::WidenEcho(send_text::EchoEncoding(bytes.textSwitch, bytes.textLevel),
                                                         reinterpret_cast<const char*>(message->nValue[1]));
        line = COMMONVEHICLE_GetDevStr(vehicle, send_msg_tts::kVehicleName) + L":(" + echoed + L")" +
               CLanguage::GetInstance()->GetString(send_msg_tts::kRefusedText);
    }
    // Reached with or without a line, so each non-null message is given back once; by now the line
    // holds its own copy of the echoed text.
    SVRLINK_MCReleaseMsg(message);
    return line;
}
