/*
 * Turns coordinates and uniform numbers into characters and back by table lookup. The constructor
 * inverts the alphabets into arrays indexed by byte, so decoding needs no search and takes any
 * byte. Decoding reports no errors: a foreign character counts as digit 0 or as no player.
 */
#include "comm/code.h"

#include <cmath>
#include <cstdio>

const char Code::ch[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char Code::mate_ch_unum[] = "ZABCDEFGHIJKZ";
const char Code::opp_ch_unum[] = "zabcdefghijkz";

namespace {
const double RESOLUTION = 0.02;
// 75 / 0.02 = 3750 steps, within the 62 * 62 = 3844 values of two digits; a range of 77 would run
// out of digits.
const double RANGE = 75.0;
}  // namespace

Code::Code()
{
    for (int i = 0; i < 256; ++i) {
        digit_value[i] = 0;
        letter_unum[i] = 0;
    }
    for (int k = 0; k < 62; ++k) digit_value[static_cast<unsigned char>(ch[k])] = static_cast<unsigned char>(k);
    for (int u = 1; u <= 11; ++u) {
        letter_unum[static_cast<unsigned char>(mate_ch_unum[u])] = static_cast<signed char>(u);
        letter_unum[static_cast<unsigned char>(opp_ch_unum[u])] = static_cast<signed char>(-u);
    }
    letter_unum[static_cast<unsigned char>('Z')] = 12;
    letter_unum[static_cast<unsigned char>('z')] = -12;
}

char* Code::to_str(double x, char* buf) const
{
    static char empty[1] = {0};
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(x) <= RANGE)) {
        fprintf(stderr, "bad position %g\n", x);
        return empty;
    }
    // nearbyint rounds halves to even under the default rounding mode.
    const int n = static_cast<int>(std::nearbyint(std::fabs(x) / RESOLUTION));
    // -10.5 is 525 steps = 8 * 62 + 29, giving "-8T"; zero takes the minus sign.
    buf[0] = x > 0 ? '+' : '-';
    buf[1] = ch[n / 62];
    buf[2] = ch[n % 62];
    buf[3] = '\0';
    return buf;
}

double Code::to_value(const char* s) const
{
    const int n = digit_value[static_cast<unsigned char>(s[1])] * 62 + digit_value[static_cast<unsigned char>(s[2])];
    const double v = n * RESOLUTION;
    return s[0] == '-' ? -v : v;
}

char Code::to_mate_unum(int unum) const { return unum >= 0 && unum <= 12 ? mate_ch_unum[unum] : 'Z'; }

char Code::to_opp_unum(int unum) const { return unum >= 0 && unum <= 12 ? opp_ch_unum[unum] : 'z'; }

int Code::to_unum(char c) const { return letter_unum[static_cast<unsigned char>(c)]; }
