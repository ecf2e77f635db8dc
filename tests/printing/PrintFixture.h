#pragma once
// A temporary catalogue of generated rows, the record set over it, and the printed report read back
// from PDF with poppler's pdftotext -bbox (each word with its box, in points).

#include "CatalogueStore.h"
#include "RecordSet.h"
#include "Sqlite3Command.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Row i (1..n): Titre "T<i>", Artiste "A<j>" with j = (7 i) mod n (every artist once, out of order
// when n is prime to 7), Album "Alb<i>", Nom_Archive "Arc<i>", Mode "M<i>", CRC "Crc<i>", the
// other printed fields short texts ending with i.
inline QString generatedRows(int n)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO ListeMP3 (Titre, Artiste, Album, \"Année\", Genre, Commentaire, Nom_Fichier, "
               "Nom_Archive, Taille, \"Durée\", Type, Debit, Frames, Taux, Mode, CRC, Copyright, Original, "
               "Emphasis) SELECT printf('T%d', i), printf('A%05d', (7 * i) % %1), printf('Alb%d', i), "
               "printf('Y%d', i), printf('G%d', i), printf('C%d', i), printf('F%d', i), printf('Arc%d', i), "
               "printf('S%d', i), printf('D%d', i), printf('Ty%d', i), printf('B%d', i), 'x', 'y', "
               "printf('M%d', i), printf('Crc%d', i), printf('Cop%d', i), printf('Ori%d', i), "
               "printf('Emp%d', i) FROM n;")
        .arg(n);
}

class CatalogueRows : public ::testing::Test {
protected:
    // A catalogue of n generated rows, open in rs.
    void openCatalogue(int n)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Trakola.mdb"));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (n > 0) {
            ASSERT_EQ(sql(path, generatedRows(n)), QByteArray());
        }
        ASSERT_TRUE(store.open(path)) << store.errorText().toStdString();
        ASSERT_TRUE(rs.open(&store));
        ASSERT_EQ(rs.RecordCount(), n);
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    RecordSet rs;
};

struct PdfWord {
    int page; // 1-based
    double xMin, yMin, xMax, yMax;
    QString text;
};

struct PdfText {
    QList<PdfWord> words;
    int pages = 0;
    double pageWidth = 0, pageHeight = 0; // of the last page, in points

    QList<PdfWord> matching(const QString &pattern) const
    {
        const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(pattern));
        QList<PdfWord> found;
        for (const PdfWord &w : words)
            if (re.match(w.text).hasMatch())
                found << w;
        return found;
    }
    QList<PdfWord> onPage(int page) const
    {
        QList<PdfWord> found;
        for (const PdfWord &w : words)
            if (w.page == page)
                found << w;
        return found;
    }
};

inline bool hasPdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Every word of a PDF file with its page and box.
inline PdfText readPdf(const QString &file)
{
    PdfText result;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return result;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QRegularExpression either(page.pattern() + QStringLiteral("|") + word.pattern());
    for (auto it = either.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++result.pages;
            result.pageWidth = m.captured(1).toDouble();
            result.pageHeight = m.captured(2).toDouble();
        } else {
            QString text = m.captured(7);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            result.words << PdfWord{result.pages, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                    m.captured(5).toDouble(), m.captured(6).toDouble(), text};
        }
    }
    return result;
}
