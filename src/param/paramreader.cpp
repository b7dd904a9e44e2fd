#include "param/paramreader.h"

#include <cctype>
#include <cerrno>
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
