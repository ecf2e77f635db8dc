/*
 * Hashes the audio span found by the exact analysis, block by block; the file is opened again for
 * this, so a span taken earlier may no longer fit it.
 */
#include "AudioHash.h"

#include "ExactAnalysis.h"
#include "PathCodec.h"
#include "PosixFile.h"

#include <QCryptographicHash>

#include <fcntl.h>

std::optional<AudioSpan> audioSpanOf(const QString &path)
{
    const ExactAnalysis a = analyseExactly(path);
    if (!a.stream)
        return std::nullopt;
    return AudioSpan{a.stream->firstFrameOffset, a.stream->audioBytes};
}

QString audioHashOf(const QString &path, const AudioSpan &span)
{
    // With O_NONBLOCK, opening a FIFO does not wait for a writer.
    const PosixFile::Fd fd = PosixFile::open(PathCodec::encode(path), O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    constexpr qint64 Block = 1 << 20;
    // A 300-byte span gets a 300-byte buffer; one of 2.5 MiB gets 1 MiB and takes three reads, the
    // last of half a block.
    QByteArray buffer(int(std::min(Block, std::max<qint64>(span.bytes, 1))), Qt::Uninitialized);
    // An empty span skips the loop and gives the hash of no bytes, not a null string.
    for (qint64 done = 0; done < span.bytes;) {
        const qint64 want = std::min<qint64>(buffer.size(), span.bytes - done);
        if (PosixFile::readAt(fd.get(), buffer.data(), want, span.offset + done) != want)
            return QString(); // shorter than it was, or unreadable
        hash.addData(QByteArrayView(buffer.constData(), want));
        done += want;
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString audioHashOf(const QString &path)
{
    const std::optional<AudioSpan> span = audioSpanOf(path);
    return span ? audioHashOf(path, *span) : QString();
}
