#include "param/paramreader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int LINE_BUF = 2048;   // one read takes at most 2047 characters
const int NAME_BUF = 256;    // a name keeps at most 255 characters
const int TEXT_BUF = 256;    // size of a text member
const int ONOFF_BUF = 16;    // at most 15 characters of an on/off word are looked at

const char* skip_blanks(const char* p)
{
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

const char* skip_word(const char* p)
{
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Copies the word at p (blanks before it skipped) into out, at most size - 1
// characters. Returns false when there is no word.
bool read_word(const char* p, char* out, int size)
{
    p = skip_blanks(p);
    if (*p == '\0') return false;
    const char* end = skip_word(p);
    int n = static_cast<int>(end - p);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, p, n);
    out[n] = '\0';
    return true;
}

// Stores the value that follows the name (at value) into a member of the
// given kind. A number that does not convert leaves the member unchanged.
void store_value(const char* value, void* address, int kind)
{
    switch (kind) {
    case PK_INT: {
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(value, &end, 10);
        if (end == value || errno == ERANGE || v < INT_MIN || v > INT_MAX) return;
        *static_cast<int*>(address) = static_cast<int>(v);
        break;
    }
    case PK_DOUBLE: {
        char* end = nullptr;
        double v = std::strtod(value, &end);
        if (end == value) return;
        *static_cast<double*>(address) = v;
        break;
    }
    case PK_FLAG:
        *static_cast<int*>(address) = 1;
        break;
    case PK_TEXT:
        read_word(value, static_cast<char*>(address), TEXT_BUF);
        break;
    case PK_ONOFF: {
        char word[ONOFF_BUF];
        bool on = read_word(value, word, ONOFF_BUF) && std::strcmp(word, "on") == 0;
        *static_cast<int*>(address) = on ? 1 : 0;
        break;
    }
    default:
        break;
    }
}

} // namespace

void ParamReader::readParams(const char* path, const option_t* table)
{
    std::FILE* fp = std::fopen(path, "r");
    if (fp == nullptr) {
        std::fprintf(stderr, "cat't open config file %s\n", path);
        return;
    }

    char line[LINE_BUF];
    char original[LINE_BUF];
    int lineno = 0;
    while (std::fgets(line, sizeof line, fp) != nullptr) {
        ++lineno;
        if (line[0] == '#' || line[0] == '\n') continue;

        std::snprintf(original, sizeof original, "%s", line);
        // "name: value" and "name value" are the same.
        for (char* p = line; *p != '\0'; ++p) {
            if (*p == ':') *p = ' ';
        }

        char name[NAME_BUF];
        const char* start = skip_blanks(line);
        if (!read_word(start, name, NAME_BUF)) {
            std::fprintf(stderr, "Illegal line ( %s line %d ) : %s", path, lineno, original);
            continue;
        }
        const char* value = skip_word(start);

        bool known = false;
        for (const option_t* row = table; row->name[0] != '\0'; ++row) {
            if (std::strcmp(row->name, name) != 0) continue;
            known = true;
            if (row->address != nullptr) {
                store_value(value, row->address, row->kind);
                break;
            }
        }
        if (!known) {
            std::fprintf(stderr, "Unrecognized parameter in file '%s': %s\n", path, name);
        }
    }
    std::fclose(fp);
}

// ---------------------------------------------------------------------------
// Named pairs of the server's parameter messages

namespace {

// Copies [from, to) into out, cut to its size.
void copy_span(const char* from, const char* to, char* out, int size)
{
    int n = static_cast<int>(to - from);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

// Past the parenthesis that closes the pair whose inside starts at p (depth
// 1), or at the end of the text when it is never closed.
const char* skip_pair_rest(const char* p)
{
    int depth = 1;
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (*p == '"') quoted = !quoted;
        if (quoted) continue;
        if (*p == '(') ++depth;
        if (*p == ')' && --depth == 0) return p + 1;
    }
    return p;
}

// The whole text as a number of the kind; false when any of it is left over.
bool whole_int(const char* text, int* out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

bool whole_double(const char* text, double* out)
{
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Flags and on/off members as the server sends them: 0 or 1 (the words on,
// off, true and false are taken too).
bool whole_bool(const char* text, int* out)
{
    if (std::strcmp(text, "on") == 0 || std::strcmp(text, "true") == 0) {
        *out = 1;
        return true;
    }
    if (std::strcmp(text, "off") == 0 || std::strcmp(text, "false") == 0) {
        *out = 0;
        return true;
    }
    int v = 0;
    if (!whole_int(text, &v)) return false;
    *out = v != 0 ? 1 : 0;
    return true;
}

bool store_pair_value(const char* value, void* address, int kind)
{
    switch (kind) {
    case PK_INT: return whole_int(value, static_cast<int*>(address));
    case PK_DOUBLE: return whole_double(value, static_cast<double*>(address));
    case PK_FLAG:
    case PK_ONOFF: return whole_bool(value, static_cast<int*>(address));
    case PK_TEXT:
        std::snprintf(static_cast<char*>(address), TEXT_BUF, "%s", value);
        return true;
    default: return false;
    }
}

} // namespace

bool next_pair(const char** p, ParamPair* pair)
{
    pair->name[0] = '\0';
    pair->value[0] = '\0';
    pair->complete = false;

    const char* s = skip_blanks(*p);
    if (*s == '\0' || *s == ')') {
        *p = s;
        return false;
    }
    if (*s != '(') {
        // Stray text between pairs: skipped up to the next pair.
        while (*s != '\0' && *s != '(' && *s != ')') ++s;
        *p = s;
        return true;
    }

    ++s;
    const char* name = s;
    while (*s != '\0' && *s != ')' && *s != '(' && !std::isspace(static_cast<unsigned char>(*s))) ++s;
    copy_span(name, s, pair->name, sizeof pair->name);

    s = skip_blanks(s);
    const char* value = s;
    const char* value_end = s;
    if (*s == '"') {
        value = ++s;
        while (*s != '\0' && *s != '"') ++s;
        value_end = s;
        if (*s == '"') ++s;
    } else {
        while (*s != '\0' && *s != ')' && *s != '(' && !std::isspace(static_cast<unsigned char>(*s))) ++s;
        value_end = s;
    }
    copy_span(value, value_end, pair->value, sizeof pair->value);

    s = skip_blanks(s);
    if (*s == ')') {
        pair->complete = pair->name[0] != '\0' && value_end > value;
        *p = s + 1;
    } else {
        // More than one value, a nested list or a pair cut short.
        *p = skip_pair_rest(s);
    }
    return true;
}

int ParamReader::readPairs(const char* message, const char* head, const option_t* table)
{
    size_t n = std::strlen(head);
    if (message[0] != '(' || std::strncmp(message + 1, head, n) != 0 ||
        (message[1 + n] != ' ' && message[1 + n] != '('))
        return -1;

    int stored = 0;
    const char* p = message + 1 + n;
    ParamPair pair;
    while (next_pair(&p, &pair)) {
        const option_t* row = table;
        while (row->name[0] != '\0' && (std::strcmp(row->name, pair.name) != 0 || row->address == nullptr)) ++row;
        if (row->name[0] == '\0') continue;
        if (!pair.complete || !store_pair_value(pair.value, row->address, row->kind)) {
            std::fprintf(stderr, "Bad %s value: %s %s\n", head, pair.name, pair.value);
            continue;
        }
        ++stored;
    }
    return stored;
}
