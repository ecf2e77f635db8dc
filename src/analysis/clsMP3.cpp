/*
 * Decodes a file sample into one reused header, which is reset before each analysis so that no
 * value survives from the previous file.
 */
#include "clsMP3.h"

#include "FileSample.h"

#include <QTimeZone>

#include <cmath>

clsMP3::clsMP3(QObject *parent) : QObject(parent)
{
}

void clsMP3::setFilename(const QString &vData)
{
    m_h.reset();
    m_filename = vData;
}

bool clsMP3::refresh()
{
    return refreshFrom(FileSample::read(m_filename, true, false));
}

bool clsMP3::refreshFrom(const FileSample &sample)
{
    m_h.reset();
    bool result = false;
    // A file that cannot be opened for reading keeps every value reset.
    if (sample.opened())
        result = m_h.decode(sample.head(), sample.headSize(), sample.size());
    emit ReadComplete(result);
    return result;
}

QDateTime clsMP3::ConvertSeconds(qint64 seconds)
{
    const double days = double(seconds) * 0.0000115740740740741;
    // The factor is 1/86400 rounded, so the product can fall slightly off a whole number; rounding
    // to nearest brings 3725 back to exactly 3725.
    const qint64 wholeSeconds = qint64(std::llround(days * 86400.0));
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc()).addSecs(wholeSeconds);
}
