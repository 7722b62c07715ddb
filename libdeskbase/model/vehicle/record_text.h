#pragma once
// Text fields of the server's fixed-width records (vehicle record, relation
// record): NUL-terminated inside their field, or filling it to its end.
#include <cstddef>
#include <string>
#include <string_view>

namespace deskbase {

// The field up to its terminator, never past its end.
std::string_view BoundedField(const char* field, size_t width);

// The field converted by the record text rule: from UTF-8 when the
// application information carries the UTF-8 flag, else from the ANSI code
// page; bounded by the field either way.
std::wstring RecordFieldText(const char* field, size_t width);

} // namespace deskbase
