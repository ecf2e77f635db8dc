#include "ListTotals.h"

#include "PanelTexts.h"

void ListTotals::add(qint64 bytes, qint64 seconds)
{
    ++m_files;
    m_bytes += qMax<qint64>(bytes, 0);
    m_seconds += qMax<qint64>(seconds, 0);
}

QString ListTotals::message(const QLocale &locale) const
{
    // The sums are exact integers: the size is rounded once, at the end (halves to even), and the
    // duration is already a whole number of seconds.
    return QStringLiteral("Résultat pour cette liste ( ") + QString::number(m_files) +
           QStringLiteral(" fichiers )\r\nTaille totale : ") + megabytesText(m_bytes, locale) // "1,5 Mo"
           + QStringLiteral("\r\nDurée totale : ") + SecondeEnHeure(m_seconds);
}
