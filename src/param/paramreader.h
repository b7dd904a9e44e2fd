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
};

#endif
