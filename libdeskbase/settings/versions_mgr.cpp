/*
 * Keeps two 32-bit masks of edition and sub-edition bits, loaded from an ini file at construction
 * and then tested in memory. Reading and writing each resolve their path from the program file and
 * the user's file at the time of the call. Changing a single bit writes that mask at once, while
 * replacing a whole mask stays in memory until something saves it.
 */
#include "libdeskbase/settings/versions_mgr.h"

#include "controls/base/wide_helpers.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "platform/program_paths.h"
#include "platform/user_copy.h"

#include <cwchar>
#include <unistd.h>

namespace {

const wchar_t* const kSection = L"VERSIONS";
const wchar_t* const kSubSection = L"VERSIONS_SUB";
const wchar_t* const kKey = L"Client";

// The conversion to unsigned turns -1 into 31 after masking, and keeping the count below 32 avoids
// an undefined shift.
uint32_t BitOf(int nBit) { return 1u << (static_cast<uint32_t>(nBit) & 31u); }

int TestBit(int32_t mask, int nBit) { return (static_cast<uint32_t>(mask) & BitOf(nBit)) ? 1 : 0; }

int32_t ChangeBit(int32_t mask, int nBit, int bOn)
{
    // The bits are changed as unsigned so that bit 31 needs no signed arithmetic. Setting it on an
    // empty mask gives -2147483648, and WriteMask writes that negative number.
    uint32_t m = static_cast<uint32_t>(mask);
    m = bOn ? (m | BitOf(nBit)) : (m & ~BitOf(nBit));
    return static_cast<int32_t>(m);
}

void WriteMask(const wchar_t* section, int32_t mask, const std::wstring& programFile, const std::wstring& userFile)
{
    const std::wstring value = std::to_wstring(mask);
    // A failed write is not reported; the mask in memory stays as set.
    const std::string target =
        platform::UserCopyWritePath(platform::WideToUtf8(programFile), platform::WideToUtf8(userFile));
    if (!target.empty())
        platform::ProfileWriteString(section, kKey, value.c_str(), target);
}

} // namespace

CVersionsMgr::CVersionsMgr()
    : CVersionsMgr(GetModuleDirW() + L"Versions.ini", platform::Utf8ToWide(platform::UserConfigDir() + "Versions.ini"))
{
}

// With both paths equal there is no separate shipped file, so SaveVersionToFile may delete this
// one when both masks are 0.
CVersionsMgr::CVersionsMgr(const std::wstring& filePath) : CVersionsMgr(filePath, filePath) {}

CVersionsMgr::CVersionsMgr(const std::wstring& programFile, const std::wstring& userFile)
    : m_strFile(userFile), m_strProgramFile(programFile)
{
    Load();
}

CVersionsMgr::~CVersionsMgr() = default;

// Atomics cannot be copied, so each value is loaded explicitly. The copy takes the masks from
// memory and does not read the file again, so unsaved changes carry over.
CVersionsMgr::CVersionsMgr(const CVersionsMgr& other)
    : m_strFile(other.m_strFile), m_strProgramFile(other.m_strProgramFile), m_nVersions(other.m_nVersions.load()),
      m_nSubVersions(other.m_nSubVersions.load())
{
}

CVersionsMgr& CVersionsMgr::operator=(const CVersionsMgr& other)
{
    if (this != &other) {
        m_strFile = other.m_strFile;
        m_strProgramFile = other.m_strProgramFile;
        m_nVersions = other.m_nVersions.load();
        m_nSubVersions = other.m_nSubVersions.load();
    }
    return *this;
}

void CVersionsMgr::Load()
{
    // One path is chosen for both reads, so the two masks come from the same file.
    const std::string path =
        platform::UserCopyReadPath(platform::WideToUtf8(m_strProgramFile), platform::WideToUtf8(m_strFile));
    // A value that is not a number reads as 0, as does a missing file or key.
    m_nVersions = platform::ProfileGetInt(kSection, kKey, 0, path);
    m_nSubVersions = platform::ProfileGetInt(kSubSection, kKey, 0, path);
}

int CVersionsMgr::IsVersions(int nBit) const { return TestBit(m_nVersions, nBit); }

int CVersionsMgr::IsVersions(int nBit, int nSubBit) const
{
    return IsVersions(nBit) && IsSubVersions(nSubBit) ? 1 : 0;
}

int CVersionsMgr::IsSubVersions(int nSubBit) const { return TestBit(m_nSubVersions, nSubBit); }

void CVersionsMgr::SetVersions(int nBit, int bOn)
{
    m_nVersions = ChangeBit(m_nVersions, nBit, bOn);
    // Only this mask's section is written; a sub-edition mask replaced in memory is not saved by
    // this call.
    WriteMask(kSection, m_nVersions, m_strProgramFile, m_strFile);
}

void CVersionsMgr::SetSubVersions(int nSubBit, int bOn)
{
    m_nSubVersions = ChangeBit(m_nSubVersions, nSubBit, bOn);
    WriteMask(kSubSection, m_nSubVersions, m_strProgramFile, m_strFile);
}

// A later SetVersions call starts from this value and writes the result, so the replaced mask can
// reach the file that way too.
void CVersionsMgr::SetVersionValue(int nMask) { m_nVersions = nMask; }

void CVersionsMgr::SetSubVersionValue(int nMask) { m_nSubVersions = nMask; }

void CVersionsMgr::SaveVersionToFile()
{
    // The file goes only when both masks are 0: a sub-edition mask on its own
    // is kept rather than lost.
    // Without the copy a shipped edition would come back at the next start.
    const bool shipped = m_strProgramFile != m_strFile && PathExistsW(m_strProgramFile);
    // Masks 0 and 0 delete the file if nothing is shipped; 0 and 1 write both sections.
    if (m_nVersions == 0 && m_nSubVersions == 0 && !shipped) {
        unlink(platform::WideToUtf8(m_strFile).c_str());
        return;
    }
    WriteMask(kSection, m_nVersions, m_strProgramFile, m_strFile);
    WriteMask(kSubSection, m_nSubVersions, m_strProgramFile, m_strFile);
}
