/*
 * Gathers output bytes in memory and hands them to the standard output descriptor in large chunks.
 * Text passes through one UTF-8 encoder, JSON strings through a scratch array first. flush() does
 * the writing and keeps the first error; from then on the buffer is only emptied, and finish()
 * turns that error into a message.
 */
#include "StdoutWriter.h"

#include "JsonText.h"

#include <QString>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace
{

constexpr qsizetype kFlushAt = 1 << 16;

// Appends the UTF-8 of text to bytes (an unpaired surrogate becomes U+FFFD).
void encodeInto(QStringEncoder &encoder, QByteArray &bytes, QStringView text)
{
    // requiredSpace() is an upper bound, so the array grows first and is then cut back to where
    // the encoder stopped.
    const qsizetype at = bytes.size();
    bytes.resize(at + encoder.requiredSpace(text.size()));
    char *const end = encoder.appendToBuffer(bytes.data() + at, text);
    bytes.truncate(end - bytes.constData());
}

QString reasonText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("plus de place sur le périphérique");
    case EDQUOT:
        return QStringLiteral("quota disque dépassé");
    case EFBIG:
        return QStringLiteral("fichier trop grand");
    case EBADF:
        return QStringLiteral("sortie standard fermée");
    case EPIPE:
        return QStringLiteral("le programme qui lisait la sortie s'est arrêté");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie");
    default:
        return QStringLiteral("erreur système %1").arg(error);
    }
}

} // namespace

StdoutWriter::StdoutWriter()
{
    // The extra 4096 bytes leave room for the row that crosses the threshold, so the buffer seldom
    // has to grow.
    m_buffer.reserve(kFlushAt + 4096);
}

void StdoutWriter::appendText(QStringView text)
{
    encodeInto(m_encoder, m_buffer, text);
}

void StdoutWriter::appendJsonString(QStringView text)
{
    m_utf8.truncate(0); // keeps the capacity (clear() would free it)
    encodeInto(m_encoder, m_utf8, text);
    JsonText::appendString(m_buffer, std::string_view(m_utf8.constData(), size_t(m_utf8.size())));
}

void StdoutWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void StdoutWriter::flush()
{
    const char *p = m_buffer.constData();
    // After an error nothing more is written, but the buffer is still emptied below, so memory
    // does not grow.
    qsizetype left = failed() ? 0 : m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, p, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of 0 sets no errno; EIO stands in so that failed() becomes true.
            m_error = written < 0 ? errno : EIO;
            break;
        }
        // write() may take only part: 4096 of 65536 bytes leaves 61440 for the next turn.
        p += written;
        left -= written;
    }
    m_buffer.truncate(0);
}

bool StdoutWriter::finish()
{
    flush();
    if (!failed())
        return true;
    QTextStream(stderr) << "Erreur d'écriture sur la sortie standard : " << reasonText(m_error) << "\n";
    return false;
}
