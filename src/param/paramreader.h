#ifndef PARAM_PARAMREADER_H
#define PARAM_PARAMREADER_H

// Value kinds of a parameter-table row.
enum ParamKind {
    PK_INT = 1,     // int, decimal integer
    PK_DOUBLE = 2,  // double, floating-point number
    PK_FLAG = 3,    // int, becomes 1 when the name occurs, whatever follows
    PK_TEXT = 4,    // char[256], the first word after the name
    PK_ONOFF = 5    // int, 1 when the first word after the name is exactly "on"
};

// One row of a parameter table. A table ends with a row whose name is empty.
// A row without address accepts the name and stores nothing.
struct option_t {
    char name[32];
    void* address;
    int kind;
};

// Reads "name value" lines and stores the values into the members that a
// table built by the derived class names.
class ParamReader {
public:
    virtual ~ParamReader() {}
    void readParams(const char* path, const option_t* table);
    // Stores the "(name value)" pairs of a server message that starts with
    // "(" + head + " ". Names not in the table are skipped silently (the
    // server knows many more than the player); a pair without a value, or
    // with a value that does not convert, is reported and skipped. Flags and
    // on/off members take the server's 0 or 1. Returns the number of values
    // stored, or -1 when the message does not start with the head.
    int readPairs(const char* message, const char* head, const option_t* table);
};

// One "(name value)" pair of a server message. A quoted value is kept
// without its quotes.
struct ParamPair {
    char name[64];
    char value[256];
    bool complete;  // both a name and a value, and the pair was closed
};

// Reads the pair at *p (blanks before it skipped) and moves *p past it.
// False at the end of the list (a closing parenthesis or the end of text).
// Names and values longer than their buffers are cut.
bool next_pair(const char** p, ParamPair* pair);

#endif
