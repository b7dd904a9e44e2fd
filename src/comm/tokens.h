#ifndef COMM_TOKENS_H
#define COMM_TOKENS_H

// Reads the blank-separated tokens of a heard message, one at a time, into
// fixed buffers. The text comes from the network, so every read is bounded
// and a token that does not fit, or is not the number asked for, is a
// failed read.
class TokenStream {
public:
    explicit TokenStream(const char* text) : p(text) {}

    // The next token into buf (size bytes with its NUL); false at the end of
    // the text or when the token is longer than size - 1 (it is skipped).
    bool next(char* buf, int size);
    // The next token as a whole decimal integer.
    bool next_int(int& value);
    // The next token as a whole finite decimal number.
    bool next_double(double& value);

private:
    const char* p;
};

#endif
