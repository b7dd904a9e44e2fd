#ifndef COMM_CODE_H
#define COMM_CODE_H

// Packs what team-mates tell each other into few printable characters: a
// field coordinate into three (a sign and two base-62 digits at 0.02 m), a
// player's uniform number and team into one letter (upper case for
// team-mates, lower case for opponents).
class Code {
public:
    static const char ch[];           // the 62 digits, by value
    static const char mate_ch_unum[]; // team-mate letters by number 0..12
    static const char opp_ch_unum[];  // opponent letters by number 0..12

    unsigned char digit_value[256];
    signed char letter_unum[256];

    Code();
    // The three-character code of x and a NUL into buf (4 bytes at least);
    // for |x| > 75 a "bad position" line and an empty text, buf untouched.
    char* to_str(double x, char* buf) const;
    // Decodes the first three characters of s, which must hold them.
    double to_value(const char* s) const;
    char to_mate_unum(int unum) const;
    char to_opp_unum(int unum) const;
    // > 0 a team-mate, < 0 an opponent, +-12 an unknown number, 0 no letter.
    int to_unum(char c) const;
};

#endif
