/*
 * Turns the text output of pdftotext into a flat list of words that the tests filter by pattern or
 * by page. readPdf runs the tool and parses what it writes in one pass; matching and onPage then
 * return copies, kept in the order of the output. Tests can ask hasPdfToText first and skip when
 * the tool is not on the path.
 */
#pragma once
// A PDF file read back with poppler's pdftotext -bbox: each word with its page and box, in points.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

struct PdfWord {
    int page; // 1-based
    // y grows down the page, so yMin is the top edge.
    double xMin, yMin, xMax, yMax;
    QString text;
};

struct PdfText {
    QList<PdfWord> words;
    int pages = 0;
    double pageWidth = 0, pageHeight = 0; // of the last page, in points

    QList<PdfWord> matching(const QString &pattern) const
    {
        // The group makes the anchors hold for a whole alternation: without it "T1|T2" would also
        // accept "T10".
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
    // Also false when the program could not start; the caller then carries on with zero pages and
    // no words.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return result;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // One alternation keeps pages and words in document order, so the running page count is each
    // word's page. Joined, the word's groups 1 to 5 become 3 to 7.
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
            result.words << PdfWord{result.pages,
                                    m.captured(3).toDouble(),
                                    m.captured(4).toDouble(),
                                    m.captured(5).toDouble(),
                                    m.captured(6).toDouble(),
                                    text};
        }
    }
    return result;
}
