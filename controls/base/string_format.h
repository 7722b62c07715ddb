#pragma once
// A printf-style formatter into a narrow string.
#include <cstdarg>
#include <string>

// Formats with printf rules and replaces out with the whole result; returns
// its length. Returns -1 and leaves out unchanged for a null format and for a
// format the pre-scan refuses: a conversion letter other than c C s S d i o u
// x X p e f g G (a lone '%' at the end included), a negative width or
// precision (also from a "*" argument), or %n, which would write through an
// argument. Accepted per conversion: flags "-+ 0#", a width, a precision, and
// at most one size modifier h, l, L, F or N (F and N are accepted and ignored).
// On this system %S and %C take wide arguments, as %ls and %lc do.
int StringFormatA(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
int StringFormatV(std::string& out, const char* format, va_list args);
