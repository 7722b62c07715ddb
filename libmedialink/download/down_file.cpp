// The record file download session.
#include "libmedialink/download/down_file.h"

#include "base/log_writer.h"
#include "base/tick.h"
#include "libmedialink/media_global.h"
#include "libmedialink/medialink_config.h"
#include "platform/tick_clock.h"

#include <cstring>

namespace {

// Downloads one recording into a local file. StartDown opens the file, fills the request block
// from the search result and starts the receive job; BeforeConnect renews the resume offset in
// that block, and OnRecord writes the chunks as they come. A host given to SetRealServer replaces
// the global directory server together with its port and session.
template <size_t N>
void CopyDownText(char (&to)[N], const char* from, size_t maxChars)
{
    std::memset(to, 0, N);
    std::memcpy(to, from, strnlen(from, std::min(maxChars, N - 1)));
}

} // namespace

int64_t DownRecordLimit(const _tagGPSFile& file)
{
    // The length word read unsigned: a record of 2 to 4 GiB stays bounded.
    int64_t bytes = static_cast<uint32_t>(file.iFileLen);
    // Device searches may have given the length in KiB (RecSearchMBSize).
    if (MediaLinkConfigInt("RecSearchMBSize", 0) != 0)
        bytes *= 1024;
    // With the setting on, a length of 2048 becomes 2097152 bytes; 64 bits hold the product
    // without overflow.
    return bytes;
}

CIDownFile::CIDownFile(int value) : m_value(value)
{
    m_parse.AllocBuffer(kParseBytes);
}

// Stops receiving while the file and block that OnRecord and BeforeConnect use still exist.
CIDownFile::~CIDownFile() { StopDown(); }

int CIDownFile::SetRealServer(const char* host, int port)
{
    // A null or empty host goes back to the global server, and the port given here is then
    // ignored.
    m_fixedHost.assign(host != nullptr ? host : "");
    if (m_fixedHost.size() > 31)
        m_fixedHost.resize(31);
    m_fixedPort = static_cast<uint16_t>(port);
    return 0;
}

std::string CIDownFile::GetServerHost()
{
    return m_fixedHost.empty() ? CGlobal::Instance().GetDirSvrHost() : m_fixedHost;
}

uint16_t CIDownFile::GetServerPort()
{
    return m_fixedHost.empty() ? static_cast<uint16_t>(CGlobal::Instance().GetDirSvrPort()) : m_fixedPort;
}

std::string CIDownFile::GetSession()
{
    return m_fixedHost.empty() ? CGlobal::Instance().GetSession() : std::string();
}

int CIDownFile::StartDown(const _tagGPSFile& file, const char* path)
{
    // Refusing while a job runs keeps Open from swapping the file under OnRecord.
    if (IsRecvRunning() || path == nullptr || path[0] == '\0' || std::strlen(path) > kPathMax)
        return 1;
    if (!m_file.Open(path))
        return 1;
    std::memset(&m_block, 0, sizeof(m_block));
    m_block.iKind = kDownKindFile;
    CopyDownText(m_block.szDevIDNO, file.szDevIDNO, 31);
    CopyDownText(m_block.szFile, file.szFile, 237);
    m_block.iBaseOffset = file.iBaseOffset;
    m_block.iBegin = file.iBegin;
    m_block.iEnd = file.iEnd;
    CopyDownText(m_block.szDevIDNO2, file.szDevIDNO, 31);
    m_block.iValue308 = file.iValue308;
    m_block.iFileLen = file.iFileLen;
    m_block.iFileType = file.iFileType;
    m_block.iLocation = file.iLocation;
    m_block.iValue324 = file.iValue324;
    // A file already holding 5000 bytes asks for the rest from 5000.
    m_block.iResumeOffset = static_cast<int32_t>(m_file.Size());
    m_file.SetLimit(DownRecordLimit(file));
    m_baseOffset = file.iBaseOffset;
    std::memcpy(&m_params, &m_block, sizeof(m_params));
    m_progressTick = platform::GetTickCount();
    if (StartRecv() != 1) {
        // Removes the file only if it is empty, so an earlier partial download survives a failed
        // start.
        m_file.CloseAndDropEmpty();
        return 1;
    }
    return 0;
}

int CIDownFile::StopDown()
{
    // Receiving ends before the file closes, or a late chunk would meet a closed file and be
    // reported as a write failure.
    StopRecv();
    m_file.CloseAndDropEmpty();
    return 0;
}

void CIDownFile::BeforeConnect()
{
    // Each connection asks from what the file holds now.
    m_block.iResumeOffset = static_cast<int32_t>(m_file.Size());
    std::memcpy(&m_params, &m_block, sizeof(m_params));
}

void CIDownFile::Fail(int code)
{
    // The exchange lets only the first failure through, even if two threads fail together.
    if (m_ended.exchange(true))
        return;
    ReportMsg(kSessionMsgFailed, code);
}

void CIDownFile::OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length)
{
    if (m_ended)
        return;
    _tagSrchSubHead sub;
    std::memcpy(&sub, words, sizeof(sub));
    if (sub.uiItemKind != kDownItemChunk)
        return;
    // Remote offset 1500 with base 1000 lands at 500 in the file.
    const int64_t position = static_cast<int64_t>(sub.uiWord0) - m_baseOffset;
    switch (m_file.WriteAt(position, data, length)) {
    case DownLocalFile::Write::Ok:
        break;
    case DownLocalFile::Write::BadOffset:
        // An offset the request cannot have asked for: the peer lies.
        Fail(kSessionCodeNoServer);
        return;
    case DownLocalFile::Write::Failed:
        Fail(kWriteFailed);
        return;
    }
    if (IsTimeElapsed(m_progressTick, kProgressMs)) {
        m_progressTick = platform::GetTickCount();
        // Reports the end of this chunk: 200 bytes at 500 give 700.
        ReportMsg(kMsgProgress, static_cast<int>(position + length));
    }
}
