// The main window's check-post queries: filing an arrival, the answer
// window and the prompt sound of timer 50.
#include "base/log_writer.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/checkpost/check_post_answer.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/checkpost/dlg_check_post_voice.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"

#include <wx/weakref.h>

#include <cstring>

// Files check-post queries, opens an answer window for them and plays a prompt sound.
// StartCheckPosts installs the callbacks and starts a timer of one second, or undoes both. A new
// query goes into the shared list and is opened at once; the list can open an entry through its
// callback. While an answer runs, a counter is raised, and each timer tick hands that count and
// the settings to m_checkPostSound, which decides whether to play.
void CMelbrantDlg::StartCheckPosts(bool start)
{
    CCheckPostList* list = CCheckPostList::GetInstance();
    if (start) {
        // The callbacks are held outside this window, so they carry a weak reference and do
        // nothing once it is gone.
        wxWeakRef<CMelbrantDlg> self(this);
        list->SetAnswerOpener([self](int index) {
            _tagCheckPostRecord record{};
            // The answer works on a copy of the entry; an index that cannot be copied opens
            // nothing.
            if (self && CCheckPostList::GetInstance()->CopyAt(index, record))
                self->OpenCheckPostAnswer(record, index);
        });
        CDlgCheckPostVoice::SetPlayer([self](const std::wstring& path) {
            if (self)
                self->PlayAlarmSound(path, 1);
        });
        SetTimer(mainmsg::TIMER_CHECKPOST_VOICE, 1000);
        return;
    }
    KillTimer(mainmsg::TIMER_CHECKPOST_VOICE);
    list->SetAnswerOpener(nullptr);
    CDlgCheckPostVoice::SetPlayer(nullptr);
}

void CMelbrantDlg::FileCheckPostRecord(const uint8_t* alarm)
{
    auto record = std::make_unique<_tagCheckPostRecord>();
    // The caller must supply at least sizeof record->Alarm readable bytes, as no size comes with
    // the pointer.
    std::memcpy(&record->Alarm, alarm, sizeof record->Alarm);
    // Copied before the move below, which leaves the local pointer empty.
    const _tagCheckPostRecord copy = *record;
    CCheckPostList* list = CCheckPostList::GetInstance();
    list->Add(std::move(record));
    // The new record is taken to be the last one: with three in the list, its index is 2.
    OpenCheckPostAnswer(copy, list->GetCount() - 1);
}

void CMelbrantDlg::OpenCheckPostAnswer(const _tagCheckPostRecord& record, int index)
{
    m_checkPostSound.OnAnswerOpened();
    // A count and not a flag, so that answers may overlap: if a second opens during the first, it
    // goes from 1 to 2 and back to 1.
    ++m_openCheckPostAnswers;
    if (ICheckPostAnswerWindow* window = GetCheckPostAnswerWindow()) {
        window->RunAnswer(this, record, index, record.Alarm.nParam2, check_post::SenderText(record),
                          check_post::QueryText(record));
    } else {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg check-post %d: no answer window is built",
                          index);
    }
    --m_openCheckPostAnswers;
}

void CMelbrantDlg::OnCheckPostVoiceTick()
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const std::wstring file = settings->ReadIniStr(INI_ID_CHECK_POST_VOICE_FILE);
    if (!m_checkPostSound.Tick(settings->ReadIniInt(INI_ID_IS_CHECK_POST_VOICE) != 0, m_openCheckPostAnswers.load(),
                               file, settings->ReadIniInt(INI_ID_CHECK_POST_VOICE_TIME), platform::GetTickCount()))
        return;
    const std::wstring path = CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath() + file;
    PlayAlarmSound(path, 1);
    ++m_checkPostVoicePlays;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CheckVoice %s", platform::WideToUtf8(path).c_str());
}
