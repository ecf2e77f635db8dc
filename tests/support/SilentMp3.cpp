#include "SilentMp3.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace SilentMp3
{

QByteArray bytes(double seconds)
{
    const int frames = std::max(1, int(std::lround(seconds / FrameSeconds)));
    QByteArray frame(FrameBytes, '\0');
    // Sync, MPEG-1 Layer III without CRC; 128 kbit/s, 44.1 kHz, no padding; stereo.
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    return frame.repeated(frames);
}

bool writeTo(const QString &path, double seconds)
{
    QFile file(path);
    const QByteArray content = bytes(seconds);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace SilentMp3
