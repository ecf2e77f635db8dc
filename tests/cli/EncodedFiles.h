#pragma once
// MP3 files made by a current encoder (lame) from a 10-second two-tone signal at 44.1 kHz, as
// users' files are: constant bit rate with and without LAME's Info frame, variable bit rate with
// its Xing frame and without it (as written to a pipe), ID3v2.3 and ID3v2.4 tags that carry a 200 KB picture
// (the tags are written with TagLib over lame's output), and an ID3v1.1 block with a track number. Made once
// per test run, into a temporary folder; copies go to each test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace EncodedFiles
{

constexpr int SampleRate = 44100;
constexpr int Seconds = 10;
constexpr int PictureBytes = 200 * 1024;

enum class Kind {
    Cbr,
    CbrWithoutInfo,
    Vbr,
    Id3v23Picture,
    Id3v24Picture,
    Id3v11Track,
    VbrWithoutXing,
    Cbr128WithoutInfo,
    Mpeg2Mono
};

inline QByteArray wave()
{
    const int frames = SampleRate * Seconds;
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const auto left = qint16(8000 * std::sin(2 * M_PI * 440 * i / SampleRate));
        const auto right = qint16(8000 * std::sin(2 * M_PI * 660 * i / SampleRate));
        const qint16 both[2] = {qToLittleEndian(left), qToLittleEndian(right)};
        std::memcpy(pcm.data() + i * 4, both, 4);
    }
    auto u32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 4);
    };
    auto u16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&v), 2);
    };
    return "RIFF" + u32(36 + quint32(pcm.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(SampleRate) +
           u32(SampleRate * 4) + u16(4) + u16(16) + "data" + u32(quint32(pcm.size())) + pcm;
}

// A tag with title, artist, album, year, track and a picture frame of PictureBytes, written by
// TagLib in the given ID3v2 version.
inline bool addPictureTag(const QString &path, int version)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String("Titre v2", TagLib::String::UTF8));
    tag->setArtist(TagLib::String("Artiste v2", TagLib::String::UTF8));
    tag->setAlbum(TagLib::String("Album v2", TagLib::String::UTF8));
    tag->setYear(2021);
    tag->setTrack(7);
    auto *picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setMimeType("image/jpeg");
    picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    QByteArray jpeg(PictureBytes, '\x55');
    jpeg[0] = '\xFF';
    jpeg[1] = '\xD8';
    jpeg[2] = '\xFF'; // a JPEG start, and sync-like bytes all through the picture
    for (int i = 100; i + 4 < jpeg.size(); i += 997)
        jpeg.replace(i, 4, QByteArray("\xFF\xFB\xA0\x44", 4));
    picture->setPicture(TagLib::ByteVector(jpeg.constData(), unsigned(jpeg.size())));
    tag->addFrame(picture);
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                     version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
}

inline QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::Cbr:
        return QStringLiteral("cbr.mp3");
    case Kind::CbrWithoutInfo:
        return QStringLiteral("cbr-sans-info.mp3");
    case Kind::Vbr:
        return QStringLiteral("vbr.mp3");
    case Kind::Id3v23Picture:
        return QStringLiteral("id3v23.mp3");
    case Kind::Id3v24Picture:
        return QStringLiteral("id3v24.mp3");
    case Kind::Id3v11Track:
        return QStringLiteral("id3v11.mp3");
    case Kind::VbrWithoutXing:
        return QStringLiteral("vbr-sans-xing.mp3");
    case Kind::Cbr128WithoutInfo:
        return QStringLiteral("cbr128-sans-info.mp3");
    case Kind::Mpeg2Mono:
        return QStringLiteral("mpeg2-mono.mp3");
    }
    return QString();
}

// The folder of the made files; empty when lame could not make them (the reason in *error).
inline QString folder(QString *error = nullptr)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString failure;
    if (dir)
        return failure.isEmpty() ? dir->path() : QString();
    dir = std::make_unique<QTemporaryDir>();
    const QString wav = dir->filePath(QStringLiteral("signal.wav"));
    QFile w(wav);
    if (!w.open(QIODevice::WriteOnly) || w.write(wave()) < 0)
        failure = QStringLiteral("cannot write the wave file");
    w.close();
    struct Encoding {
        Kind kind;
        QStringList options;
    };
    const Encoding encodings[] = {
        {Kind::Cbr, {"-b", "192"}},
        {Kind::CbrWithoutInfo, {"-b", "192", "-t"}},
        {Kind::Vbr, {"-V", "2"}},
        {Kind::VbrWithoutXing, {"-V", "2", "-t"}}, // as lame writes to a pipe
        {Kind::Cbr128WithoutInfo, {"-b", "128", "-t"}},
        {Kind::Mpeg2Mono, {"-m", "m", "--resample", "22.05", "-V", "4"}}, // MPEG-2, 22050 Hz, one channel
        {Kind::Id3v23Picture, {"-b", "192"}},
        {Kind::Id3v24Picture, {"-b", "192"}},
        {Kind::Id3v11Track,
         {"-b", "128", "--id3v1-only", "--tt", "Titre", "--ta", "Artiste", "--tc", "Un commentaire", "--tn",
          "5"}},
    };
    for (const Encoding &e : encodings) {
        if (!failure.isEmpty())
            break;
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   QStringList{"--silent"} + e.options + QStringList{wav, dir->filePath(fileName(e.kind))});
        if (!lame.waitForFinished(120000) || lame.exitStatus() != QProcess::NormalExit ||
            lame.exitCode() != 0)
            failure = QStringLiteral("lame failed (is it installed? scripts/setup.sh installs it)");
    }
    if (failure.isEmpty() && (!addPictureTag(dir->filePath(fileName(Kind::Id3v23Picture)), 3) ||
                              !addPictureTag(dir->filePath(fileName(Kind::Id3v24Picture)), 4)))
        failure = QStringLiteral("TagLib could not tag the files");
    if (error)
        *error = failure;
    return failure.isEmpty() ? dir->path() : QString();
}

// A copy of the made file into target folder; its path, or empty.
inline QString copy(Kind kind, const QString &targetFolder)
{
    const QString made = folder();
    if (made.isEmpty())
        return QString();
    const QString target = QDir(targetFolder).filePath(fileName(kind));
    QFile::remove(target);
    return QFile::copy(QDir(made).filePath(fileName(kind)), target) ? target : QString();
}

} // namespace EncodedFiles
