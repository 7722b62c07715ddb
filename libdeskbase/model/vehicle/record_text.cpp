/*
 * Cuts a fixed-width character field at its NUL or its full width, as a view into the caller's
 * record, and converts that view to wide text in the encoding chosen by the application
 * information.
 */
#include "libdeskbase/model/vehicle/record_text.h"

#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/library_objects.h"
#include "platform/code_page.h"

#include <cstring>

namespace deskbase {

std::string_view BoundedField(const char* field, size_t width)
{
    // The search ends after width bytes, so a field without a NUL is taken whole.
    const void* nul = std::memchr(field, 0, width);
    return {field, nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width};
}

std::wstring RecordFieldText(const char* field, size_t width)
{
    const std::string_view text = BoundedField(field, width);
    // A UTF-8 text never yields more wide characters than it has bytes.
    if (CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8)
        return platform::Utf8ToWide(text);
    return platform::AnsiToWide(text);
}

} // namespace deskbase
