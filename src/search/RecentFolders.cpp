#include "RecentFolders.h"

#include "ProgramFolder.h"
#include "SmallFile.h"
#include "WholeFileWriter.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace
{
// One line of RecPath.opt: ten values, path and flag alternately. A path is "quoted" with no
// escaping (or, written by hand, bare text without a comma, or nothing); a flag is 0, 1 or nothing.
// Since a quote inside a path is not escaped, the closing quote of a path is the first quote after
// which the rest of the line still reads as a valid line: this way paths holding quotes and
// commas read back as they were written.
//
// Whether the rest of the line reads as valid from a given place is worked out once per place and
// entry, from the end of the line backwards, so a damaged line of any length is read in linear
// time (trying every closing quote at every entry in turn would take the fifth power of its length).
class LineParser
{
public:
    explicit LineParser(const QString &line) : m_line(line), n(int(line.size())) {}

    bool parse(std::array<RecentEntry, RecentFolders::Count> &out)
    {
        computeWhereTheRestReads();
        if (!m_rest[0][0])
            return false;
        int pos = 0;
        for (int k = 0; k < RecentFolders::Count; ++k) {
            RecentEntry &e = out[size_t(k)];
            int flagAt;
            if (at(pos) == QLatin1Char('"')) {
                int q = pos + 1;
                while (!closes(k, q))
                    ++q; // the rest reads from pos: some quote closes the path
                e.path = m_line.mid(pos + 1, q - pos - 1);
                flagAt = q + 2;
            } else {
                const int comma = m_nextComma[size_t(pos)];
                e.path = m_line.mid(pos, comma - pos);
                flagAt = comma + 1;
            }
            e.flag = at(flagAt) == QLatin1Char('1') ? 1 : at(flagAt) == QLatin1Char('0') ? 0 : -1;
            pos = flagEnd(flagAt) + 1;
        }
        return true;
    }

private:
    QChar at(int pos) const { return pos >= 0 && pos < n ? m_line[pos] : QChar(); }
    int flagEnd(int pos) const
    {
        return at(pos) == QLatin1Char('0') || at(pos) == QLatin1Char('1') ? pos + 1 : pos;
    }

    // The flag of entry k starting at pos, then the rest of the line, read.
    bool flagAndRestRead(int k, int pos) const
    {
        const int end = flagEnd(pos);
        if (k == RecentFolders::Count - 1)
            return end == n;
        return at(end) == QLatin1Char(',') && m_rest[size_t(k) + 1][size_t(end) + 1];
    }

    // The quote at q can close the path of entry k: a comma follows, then the rest reads.
    bool closes(int k, int q) const
    {
        return at(q) == QLatin1Char('"') && at(q + 1) == QLatin1Char(',') && flagAndRestRead(k, q + 2);
    }

    void computeWhereTheRestReads()
    {
        m_nextComma.assign(size_t(n) + 2, -1);
        for (int i = n - 1; i >= 0; --i)
            m_nextComma[size_t(i)] = m_line[i] == QLatin1Char(',') ? i : m_nextComma[size_t(i) + 1];
        std::vector<char> closingAhead(size_t(n) + 3, 0); // some quote at or after i closes the path
        for (int k = RecentFolders::Count - 1; k >= 0; --k) {
            std::vector<char> &rest = m_rest[size_t(k)];
            rest.assign(size_t(n) + 3, 0);
            closingAhead[size_t(n)] = closingAhead[size_t(n) + 1] = 0;
            for (int q = n - 1; q >= 0; --q)
                closingAhead[size_t(q)] = closingAhead[size_t(q) + 1] || closes(k, q);
            for (int p = 0; p <= n; ++p) {
                if (at(p) == QLatin1Char('"'))
                    rest[size_t(p)] = closingAhead[size_t(p) + 1];
                else
                    rest[size_t(p)] =
                        m_nextComma[size_t(p)] >= 0 && flagAndRestRead(k, m_nextComma[size_t(p)] + 1);
            }
        }
    }

    const QString &m_line;
    const int n;
    std::vector<int> m_nextComma;
    // m_rest[k][p]: entry k starting at p and everything after it read as a valid line.
    std::array<std::vector<char>, RecentFolders::Count> m_rest;
};
} // namespace

QString RecentFolders::defaultFile()
{
    return ProgramFolder::file(QStringLiteral("RecPath.opt"));
}

RecentFolders::RecentFolders(const QString &file) : m_file(file)
{
}

bool RecentFolders::load()
{
    const std::optional<QByteArray> content = SmallFile::readStart(m_file, MaxFileBytes);
    if (!content)
        return false;
    const QByteArray &bytes = *content;
    if (bytes.isEmpty()) {
        clear();
        return true;
    }
    QString line = QString::fromUtf8(bytes);
    const int end = line.indexOf(QLatin1Char('\n'));
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    std::array<RecentEntry, Count> read;
    if (!LineParser(line).parse(read))
        return false;
    m_entries = read;
    return true;
}

bool RecentFolders::save(QString *errorText) const
{
    QString line;
    for (int k = 0; k < Count; ++k) {
        const RecentEntry &e = m_entries[size_t(k)];
        if (k > 0)
            line += QLatin1Char(',');
        if (!e.path.isEmpty() || e.flag >= 0)
            line += QLatin1Char('"') + e.path + QLatin1Char('"');
        line += QLatin1Char(',');
        if (e.flag >= 0)
            line += QString::number(e.flag ? 1 : 0);
    }
    line += QStringLiteral("\r\n");
    return write(line.toUtf8(), errorText);
}

bool RecentFolders::clearAndSave(QString *errorText)
{
    clear();
    return write(QByteArray(), errorText);
}

bool RecentFolders::write(const QByteArray &bytes, QString *errorText) const
{
    QString reason;
    const bool written = WholeFileWriter::replace(m_file, bytes, &reason);
    if (!written && errorText)
        *errorText = QStringLiteral("Impossible d'enregistrer la liste des dossiers récents « %1 » : %2")
                         .arg(QDir::toNativeSeparators(m_file), reason);
    return written;
}

bool RecentFolders::contains(const QString &path) const
{
    for (const RecentEntry &e : m_entries)
        if (e.path == path)
            return true;
    return false;
}

void RecentFolders::pushFront(const QString &path, bool subFolders)
{
    for (int k = Count - 1; k > 0; --k)
        m_entries[size_t(k)] = m_entries[size_t(k - 1)];
    m_entries[0] = RecentEntry{path, subFolders ? 1 : 0};
}

void RecentFolders::clear()
{
    m_entries = {};
}
