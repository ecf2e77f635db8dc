#pragma once
// Standard output of trakola-cli. Every command prints through one writer: texts are encoded in
// UTF-8 by Qt's encoder into a buffer that is written in large chunks. A write that standard
// output refuses (a full disk, a closed descriptor) is remembered and the rest of the output is
// dropped; finish() reports it in French on standard error.

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

class StdoutWriter
{
public:
    StdoutWriter();
    StdoutWriter(const StdoutWriter &) = delete;
    StdoutWriter &operator=(const StdoutWriter &) = delete;

    void append(char c) { m_buffer += c; }
    void append(const char *bytes) { m_buffer += bytes; }
    void appendText(QStringView text);
    void appendLine(QStringView text)
    {
        appendText(text);
        append('\n');
    }
    // The text as a JSON string literal, quotes included.
    void appendJsonString(QStringView text);

    // The buffer itself, for formatters that append bytes; call flushIfFull() after them.
    QByteArray &buffer() { return m_buffer; }
    void flushIfFull();
    // Writes everything buffered now: before a message on standard error (the two stay in order on
    // a terminal) or when the lines must reach their reader at once.
    void flush();

    bool failed() const { return m_error != 0; }
    // Writes what is left. False when standard output refused a write, after saying so on standard
    // error.
    bool finish();
    // finish(), then the process's exit status for a command that ended with code: output the
    // command could not write turns its success into a failure.
    int finishWith(int code) { return finish() || code != 0 ? code : 1; }

private:
    QByteArray m_buffer;
    QByteArray m_utf8; // one text, for the JSON escaper
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    int m_error = 0; // errno of the refused write
};
