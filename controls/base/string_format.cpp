/*
 * Formats printf-style text in three passes over the same arguments: Prescan checks the format and
 * builds a cleaned copy, one vsnprintf call measures the result and a second one writes it. Each
 * pass works on its own va_copy, since reading a va_list uses it up. StringFormatA only wraps its
 * variable arguments for StringFormatV. The caller's string is replaced at the very end, so a
 * failure leaves it as it was.
 */
#include "controls/base/string_format.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Walks the format and its arguments the way printf will, so that "*" values
// can be checked; writes the format without the F and N modifiers into clean.
// False when the format is refused.
bool Prescan(const char* f, va_list args, std::string& clean)
{
    while (*f) {
        if (*f != '%') {
            clean.push_back(*f++);
            continue;
        }
        clean.push_back(*f++);
        if (*f == '%') {
            clean.push_back(*f++);
            continue;
        }
        while (*f && std::strchr("-+ 0#", *f))
            clean.push_back(*f++);
        if (*f == '*') {
            // A star takes an int from the argument list, and it must be read here to keep the
            // later va_arg calls in step with the format.
            if (va_arg(args, int) < 0)
                return false;
            clean.push_back(*f++);
        } else {
            while (*f >= '0' && *f <= '9')
                clean.push_back(*f++);
        }
        if (*f == '.') {
            clean.push_back(*f++);
            if (*f == '*') {
                if (va_arg(args, int) < 0)
                    return false;
                clean.push_back(*f++);
            } else {
                while (*f >= '0' && *f <= '9')
                    clean.push_back(*f++);
            }
        }
        char size = 0;
        if (*f && std::strchr("hlLFN", *f)) {
            size = *f++;
            // F and N are left out of the copy, so %Fs becomes %s; below, they count as no size at
            // all.
            if (size != 'F' && size != 'N')
                clean.push_back(size);
        }
        const char conversion = *f;
        // Each argument has to be read with the type printf will use, or a later star value would
        // come from the wrong place.
        switch (conversion) {
        case 'c':
        case 'C':
            (void)va_arg(args, wint_t);
            break;
        case 's':
        case 'S':
        case 'p':
            (void)va_arg(args, void*);
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (size == 'L')
                (void)va_arg(args, long long);
            else if (size == 'l')
                (void)va_arg(args, long);
            else
                (void)va_arg(args, int);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'G':
            if (size == 'L')
                (void)va_arg(args, long double);
            else
                (void)va_arg(args, double);
            break;
        default: // 'n', an unknown letter, or the end of the format
            return false;
        }
        clean.push_back(*f++);
    }
    return true;
}

} // namespace

int StringFormatV(std::string& out, const char* format, va_list args)
{
    if (!format)
        return -1;
    try {
        std::string clean;
        va_list scan;
        va_copy(scan, args);
        const bool accepted = Prescan(format, scan, clean);
        va_end(scan);
        if (!accepted)
            return -1;
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, clean.c_str(), measure);
        va_end(measure);
        if (length < 0)
            return -1;
        std::string result(static_cast<size_t>(length), '\0');
        va_list write;
        va_copy(write, args);
        // vsnprintf also writes a terminating null, which lands on the string's own terminator;
        // hence size() + 1.
        const int written = std::vsnprintf(result.data(), result.size() + 1, clean.c_str(), write);
        va_end(write);
        if (written != length)
            return -1;
        // The text was built apart from out, so an argument may point into the old content of out.
        out.swap(result);
        return length;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int StringFormatA(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = StringFormatV(out, format, args);
    va_end(args);
    return length;
}
