#pragma once
// The totals of the file list ("Calculer la taille et la durée totale"): the sum of the lengths and
// of the analysed durations of every listed file, and the message that shows them.

#include <QLocale>
#include <QString>
#include <QtGlobal>

class ListTotals
{
public:
    // One listed file: its length in bytes (0 when unreadable) and its analysed duration in whole
    // seconds (0 when the file was not analysed).
    void add(qint64 bytes, qint64 seconds);

    int files() const { return m_files; }
    qint64 bytes() const { return m_bytes; }
    qint64 seconds() const { return m_seconds; }

    // "Résultat pour cette liste ( N fichiers )", the size in Mo to 2 decimals in the locale's
    // decimal separator, and the duration; lines end with CR LF.
    QString message(const QLocale &locale = QLocale()) const;

private:
    int m_files = 0;
    qint64 m_bytes = 0;
    qint64 m_seconds = 0;
};
