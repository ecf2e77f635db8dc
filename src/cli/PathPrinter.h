#pragma once
// How trakola-cli prints the paths of files: each ended by a line break (or a NUL byte with
// --null), as the bytes the file system holds (so a name that is not UTF-8 still names its file
// for the next program of a pipe); on a terminal, as text with control characters escaped.

#include "CliSupport.h"
#include "PathCodec.h"
#include "StdoutWriter.h"

#include <unistd.h>

class PathPrinter
{
public:
    explicit PathPrinter(StdoutWriter &out, bool nulEnded = false)
        : m_out(out), m_end(nulEnded ? '\0' : '\n'), m_terminal(!nulEnded && ::isatty(STDOUT_FILENO))
    {
    }

    void print(const QString &path)
    {
        if (m_terminal)
            m_out.appendText(CliSupport::terminalSafe(PathCodec::displayed(path)));
        else
            m_out.buffer() += PathCodec::encode(path);
        m_out.append(m_end);
    }

    // The files of one folder (folderWithSlash ends with "/"), its path encoded once.
    void printAll(const QString &folderWithSlash, const QStringList &names)
    {
        if (m_terminal) {
            for (const QString &name : names)
                print(folderWithSlash + name);
            return;
        }
        const QByteArray folder = PathCodec::encode(folderWithSlash);
        for (const QString &name : names) {
            m_out.buffer() += folder;
            PathCodec::appendEncoded(name, m_out.buffer());
            m_out.append(m_end);
        }
    }

private:
    StdoutWriter &m_out;
    const char m_end;
    const bool m_terminal;
};
