/*
 * Searches a device's recordings for one day or for a date range. Start or StartEx fills the
 * request block, and StartWorker copies it byte for byte into the receive base's parameters before
 * the worker is started. Found items come back through OnRecord, which drops other item kinds and
 * repeated names, then builds a record and passes it to the file callback. The block also supplies
 * the date and device id for items that lack their own, so it has to stay unchanged while a search
 * runs.
 */
#include "libmedialink/search/date_srch_file.h"

#include "base/log_writer.h"
#include "libmedialink/medialink_config.h"
#include "libmedialink/search/search_item.h"

#include <cstring>

// StartWorker copies the block over the parameters as raw bytes, so a difference in size would cut
// the request or read past it.
static_assert(sizeof(_tagDevSrchBlock) == sizeof(_tagSessionParams));

CIDateSrchFile::CIDateSrchFile(const char* devId, int selector) : CISearchFile(selector)
{
    m_block.iKind = kSrchKindDay;
    CopySrchDevId(m_block.szDevIDNO, devId);
    m_lengthInKB = MediaLinkConfigInt("RecSearchMBSize", 0) != 0;
}

// The worker is stopped here, while the block, the name set and the overrides it relies on still
// exist.
CIDateSrchFile::~CIDateSrchFile() { StopRecv(); }

void CIDateSrchFile::SetDevId(const char* devId) { CopySrchDevId(m_block.szDevIDNO, devId); }

int CIDateSrchFile::StartWorker()
{
    std::memcpy(&m_params, &m_block, sizeof(m_params));
    // The base answers 1 when it started a worker; the export answers 0 then,
    // as the server search does.
    return StartRecv() == 1 ? 0 : 1;
}

int CIDateSrchFile::Start(int year, int month, int day, int fileType, int channel, int beginSecond,
                          int endSecond, int /*extra*/)
{
    if (IsRecvRunning())
        return 1;
    m_block.iChannel = channel;
    m_block.iYear = year;
    m_block.iMonth = month;
    m_block.iDay = day;
    // The selector goes in the upper half and the file type in the lower: selector 1 with type 2
    // gives 0x00010002. The 16-bit casts keep a negative file type from spilling into the
    // selector's half.
    const uint32_t word52 = (static_cast<uint32_t>(static_cast<uint16_t>(m_selector)) << 16) |
                            static_cast<uint16_t>(fileType);
    m_block.iWord52 = static_cast<int32_t>(word52);
    m_block.iWord56 = beginSecond;
    m_block.iWord60 = endSecond;
    // The set is emptied before the worker starts, because OnRecord uses it without a lock; names
    // from an earlier search can then be delivered again.
    m_delivered.clear();
    return StartWorker();
}

int CIDateSrchFile::StartEx(int beginYear, int beginMonth, int beginDay, int beginSecond, int endYear,
                            int endMonth, int endDay, int endSecond, int fileType, int channel, int /*extra*/)
{
    if (IsRecvRunning())
        return 1;
    m_block.iKind = kSrchKindRange;
    m_block.iChannel = channel;
    m_block.iYear = beginYear;
    m_block.iMonth = beginMonth;
    m_block.iDay = beginDay;
    // The range layout uses these three words differently from Start: begin second, end year and
    // end month instead of selector with type, begin second and end second.
    m_block.iWord52 = beginSecond;
    m_block.iWord56 = endYear;
    m_block.iWord60 = endMonth;
    m_block.iEndDay = endDay;
    m_block.iEndSecond = endSecond;
    m_block.usFileType = static_cast<uint16_t>(fileType);
    m_block.usSelector = static_cast<uint16_t>(m_selector);
    m_delivered.clear();
    return StartWorker();
}

void CIDateSrchFile::OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length)
{
    const std::optional<SrchItem> found = DecodeSrchItem(words, data, length);
    if (!found || found->kind != kSrchItemDevice)
        return;
    const _tagSrchFileItem& item = found->item;
    const std::string name = SrchFieldText(item.szFile, sizeof(item.szFile));
    if (!m_delivered.insert(name).second)
        return;
    // This spares the logging and building when nobody listens. DeliverFile tests again under the
    // lock, since the callback may be removed in between.
    if (!HasFileCB())
        return;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CIDateSrchFile::CBSearchFile %d,%s time:%d,%d", item.iFileLen,
                      name.c_str(), item.iBegin, item.iEnd);
    SrchItemContext context;
    context.deviceSearch = true;
    context.year = m_block.iYear;
    context.month = m_block.iMonth;
    context.day = m_block.iDay;
    context.devId = m_block.szDevIDNO;
    context.lengthInKB = m_lengthInKB;
    _tagGPSFile file;
    BuildGPSFile(item, context, file);
    DeliverFile(file);
}
