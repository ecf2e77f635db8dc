#pragma once
// One JSON object written straight into the standard output writer, members in the order given,
// nested objects included. Numbers are written from integers only, so no locale can change them.
//
//     JsonObject o(out);
//     o.string("path", path);
//     o.begin("mpeg"); o.integer("bitrate", 128000); o.end();
//     o.finish();

#include "FileAttributes.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class StdoutWriter;

class JsonObject
{
public:
    explicit JsonObject(StdoutWriter &out);

    void string(const char *key, QStringView value);
    void integer(const char *key, qint64 value);
    // value / 1000 with three decimals ("30.041"): milliseconds as seconds.
    void thousandths(const char *key, qint64 value);
    void boolean(const char *key, bool value);
    void null(const char *key);
    // A nested object under key, closed by end().
    void begin(const char *key);
    void end();
    // Closes the outer object.
    void finish();

private:
    void key(const char *name);

    StdoutWriter &m_out;
    std::vector<bool> m_first; // per open object: no member written yet
};

// The "attributes" member of info and attrib: the four attribute bits of value as true / false, in
// any object writer with begin(), boolean() and end() (JsonObject, info's writer).
template <typename Object> void appendAttributes(Object &o, int value)
{
    o.begin("attributes");
    o.boolean("read_only", (value & FileAttributes::ReadOnly) != 0);
    o.boolean("hidden", (value & FileAttributes::Hidden) != 0);
    o.boolean("archive", (value & FileAttributes::Archive) != 0);
    o.boolean("system", (value & FileAttributes::System) != 0);
    o.end();
}
