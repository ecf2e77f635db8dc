/*
 * Synthesises a stereo track with sox into a WAV beside the target, then encodes that with lame
 * into the MP3 and deletes the WAV. Both tools run through one helper that waits for them and
 * turns a failure into text for the caller. make() does not look for the tools first, so
 * missingTools() is the call that tells an absent tool from a failed run.
 */
#include "ChirpTrack.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace ChirpTrack
{

QString missingTools()
{
    QStringList missing;
    for (const char *tool : {"sox", "lame"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    return missing.isEmpty() ? QString()
                             : QStringLiteral("no %1 here to make the chirp tracks").arg(missing.join(", "));
}

namespace
{
bool run(const QString &program, const QStringList &arguments, QString *why)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot start also ends up here, as the wait then returns false. The exit
    // status is tested before the code, which means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (why)
            *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}
} // namespace

bool make(const QString &path, double seconds, int number, bool variableBitRate, QString *why)
{
    const QString wav = path + QStringLiteral(".wav");
    const QString length = QString::number(seconds, 'f', 3);
    // The colon makes sox sweep linearly, as timeForPitch() assumes: 10 s gives 400:1400.
    const QString sweep = QStringLiteral("%1:%2").arg(Base).arg(Base + Rise * seconds);
    const QString tone = QString::number(Tone + ToneStep * number);
    // Both channels at -6 dB, the whole track at full level from its first sample to its last.
    if (!run(QStringLiteral("sox"),
             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
              QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), wav, QStringLiteral("synth"),
              length, QStringLiteral("sine"), sweep, QStringLiteral("sine"), tone, QStringLiteral("vol"),
              QStringLiteral("0.5")},
             why))
        return false;
    QStringList encode = {QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("s")};
    if (variableBitRate)
        encode << QStringLiteral("-V") << QStringLiteral("2");
    else
        encode << QStringLiteral("-b") << QStringLiteral("128");
    encode << wav << path;
    const bool ok = run(QStringLiteral("lame"), encode, why);
    // The WAV goes whether or not lame succeeded.
    QFile::remove(wav);
    return ok;
}

} // namespace ChirpTrack
