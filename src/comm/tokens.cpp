/*
 * Splits the text with a cursor that only next moves; the number readers go through it, so a token
 * that fails to convert is used up all the same and the caller's value stays as it was.
 */
#include "comm/tokens.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

bool TokenStream::next(char* buf, int size)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == '\0') return false;
    int n = 0;
    bool fits = true;
    for (; *p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'; ++p) {
        if (n < size - 1)
            buf[n++] = *p;
        else
            fits = false;
    }
    if (size > 0) buf[n] = '\0';
    return fits && size > 0;
}

bool TokenStream::next_int(int& value)
{
    char buf[16];
    if (!next(buf, sizeof buf)) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    long v = std::strtol(buf, &end, 10);
    if (end == buf || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool TokenStream::next_double(double& value)
{
    char buf[32];
    if (!next(buf, sizeof buf)) return false;
    char* end = nullptr;
    double v = std::strtod(buf, &end);
    // strtod accepts "inf" and "nan" and turns 1e999 into infinity.
    if (end == buf || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}
