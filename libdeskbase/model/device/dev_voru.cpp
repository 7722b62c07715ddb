/*
 * Serves the names and texts of a device from the name block of its relation record. IO and extra
 * names count from 0 and fall back to a default numbered from 1 when the index is out of range or
 * the field is blank; the texts have no such default. Text E alone is joined from two fields, and
 * only when the app settings say UTF-8.
 */
#include "libdeskbase/model/device/dev_base.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/app_info.h"
#include "platform/code_page.h"

#include <cstring>

DESKBASE_IMPLEMENT_RUNTIME_CLASS(CDevVORU, CDevBase::RuntimeClass())

std::wstring CDevVORU::GetIOName(int index)
{
    const _tagGPSDevNameBlock& names = Relation().Tail.Names;
    std::wstring name;
    // The 12 names lie in two arrays: index 9 reads szIONameHigh[1].
    if (index >= 0 && index < 8)
        name = FieldText(names.szIONameLow[index], sizeof(names.szIONameLow[index]));
    else if (index >= 8 && index < 12)
        name = FieldText(names.szIONameHigh[index - 8], sizeof(names.szIONameHigh[index - 8]));
    if (name.empty())
        name = L"IO_ " + std::to_wstring(index + 1);
    return name;
}

std::wstring CDevVORU::GetExtraName(int index)
{
    const _tagGPSDevNameBlock& names = Relation().Tail.Names;
    // As unsigned, a negative index exceeds both limits, so it skips the table and goes to the
    // default.
    const auto i = static_cast<unsigned>(index);
    std::wstring name;
    if (i < names.ucTempCount && i < 4)
        name = FieldText(names.szTempName[i], sizeof(names.szTempName[i]));
    if (name.empty())
        name = CLanguage::GetInstance()->GetString(39600) + std::to_wstring(index + 1);
    return name;
}

std::wstring CDevVORU::GetTextA()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextA, sizeof(n.szTextA));
}
std::wstring CDevVORU::GetTextB()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextB, sizeof(n.szTextB));
}
std::wstring CDevVORU::GetTextC()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextC, sizeof(n.szTextC));
}
std::wstring CDevVORU::GetTextD()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextD, sizeof(n.szTextD));
}
std::wstring CDevVORU::GetTextF()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextF, sizeof(n.szTextF));
}
std::wstring CDevVORU::GetTextG()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    return FieldText(n.szTextG, sizeof(n.szTextG));
}

// With UTF-8 texts, E is the head's first 15 bytes followed by the
// continuation; the continuation shows only behind a head filling all 15.
std::wstring CDevVORU::GetTextE()
{
    const _tagGPSDevNameBlock& n = Relation().Tail.Names;
    if (!CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8)
        return FieldText(n.szTextE, sizeof(n.szTextE));
    // Both parts are joined as bytes before converting, so a UTF-8 character split between byte 15
    // and the continuation is decoded whole. The zeroed buffer supplies the terminator when the
    // head is short or the continuation is empty.
    char buffer[56] = {};
    std::memcpy(buffer, n.szTextE, 15);
    if (n.szTextEEx[0] != '\0')
        std::memcpy(buffer + 15, n.szTextEEx, sizeof(n.szTextEEx));
    return platform::Utf8ToWide(buffer); // buffer[55] stays 0
}
