/*
 * Reads the display names and texts of a type-3 device out of the Dvs tail of its relation record;
 * indexes count from 0, and a blank or out-of-range name gives way to a default numbered from 1.
 */
#include "libdeskbase/model/device/dev_base.h"

#include "controls/base/language.h"

#include <mutex>

DESKBASE_IMPLEMENT_RUNTIME_CLASS(CDevDvs, CDevBase::RuntimeClass())

std::wstring CDevDvs::GetIOName(int index)
{
    const _tagGPSRelationTailDvs& dvs = Relation().Tail.Dvs;
    std::wstring name;
    if (index >= 0 && index < 12)
        name = FieldText(dvs.szIOName[index], sizeof(dvs.szIOName[index]));
    if (name.empty())
        name = L"IO_" + std::to_wstring(index + 1);
    return name;
}

std::wstring CDevDvs::GetExtraName(int index)
{
    const _tagGPSRelationTailDvs& dvs = Relation().Tail.Dvs;
    // The cast turns a negative index into a huge value, so the upper bounds reject it too; the 4
    // holds even when ucExtraCount is larger.
    const auto i = static_cast<unsigned>(index);
    std::wstring name;
    if (i < dvs.ucExtraCount && i < 4)
        name = FieldText(dvs.szExtraName[i], sizeof(dvs.szExtraName[i]));
    if (name.empty())
        name = CLanguage::GetInstance()->GetString(39600) + std::to_wstring(index + 1);
    return name;
}

std::wstring CDevDvs::GetTextF()
{
    const _tagGPSRelationTailDvs& dvs = Relation().Tail.Dvs;
    return FieldText(dvs.szTextF, sizeof(dvs.szTextF));
}

std::wstring CDevDvs::GetTextG()
{
    const _tagGPSRelationTailDvs& dvs = Relation().Tail.Dvs;
    return FieldText(dvs.szTextG, sizeof(dvs.szTextG));
}

std::wstring CDevDvs::GetPositionText() { return AddressText(); }
