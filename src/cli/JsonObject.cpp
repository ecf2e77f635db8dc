/*
 * Sends a JSON object to the output writer member by member, keeping only a stack of flags, one
 * per open object. Each value method calls key() first, which uses the top flag to decide on a
 * comma. begin() and end() must pair up, and finish() comes last, as no destructor closes the
 * object.
 */
#include "JsonObject.h"

#include "StdoutWriter.h"

JsonObject::JsonObject(StdoutWriter &out) : m_out(out)
{
    m_out.append('{');
    m_first.push_back(true);
}

void JsonObject::key(const char *name)
{
    if (!m_first.back())
        m_out.append(", ");
    m_first.back() = false;
    m_out.append('"');
    m_out.append(name);
    m_out.append("\": ");
}

void JsonObject::string(const char *name, QStringView value)
{
    key(name);
    m_out.appendJsonString(value);
}

void JsonObject::integer(const char *name, qint64 value)
{
    key(name);
    m_out.append(QByteArray::number(value).constData());
}

void JsonObject::thousandths(const char *name, qint64 value)
{
    key(name);
    if (value < 0) {
        m_out.append('-');
        value = -value;
    }
    m_out.append(QByteArray::number(value / 1000).constData());
    m_out.append('.');
    // The padding keeps the zeros: 30041 leaves 41, written as 041.
    m_out.append(QByteArray::number(value % 1000).rightJustified(3, '0').constData());
}

void JsonObject::boolean(const char *name, bool value)
{
    key(name);
    m_out.append(value ? "true" : "false");
}

void JsonObject::null(const char *name)
{
    key(name);
    m_out.append("null");
}

void JsonObject::begin(const char *name)
{
    key(name);
    m_out.append('{');
    m_first.push_back(true);
}

void JsonObject::end()
{
    m_out.append('}');
    m_first.pop_back();
}

void JsonObject::finish()
{
    end();
}
