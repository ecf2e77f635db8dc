#include "RecentFolders.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// One line of RecPath.opt: ten values, path and flag alternately. A path is "quoted" with no
// escaping (or, written by hand, bare text without a comma, or nothing); a flag is 0, 1 or nothing.
// Since a quote inside a path is not escaped, the closing quote of a path is the first quote after
// which the rest of the line still reads as a valid line: this way paths holding quotes and
// commas read back as they were written.
class LineParser {
public:
    explicit LineParser(const QString &line) : m_line(line) {}

    bool parse(std::array<RecentEntry, RecentFolders::Count> &out)
    {
        if (!parseEntry(0, 0))
            return false;
        out = m_entries;
        return true;
    }

private:
    // Parses the flag of entry k starting at pos, then the following entries.
    bool parseFlag(int k, int pos)
    {
        int flag = -1;
        if (pos < m_line.size() && (m_line[pos] == QLatin1Char('0') || m_line[pos] == QLatin1Char('1'))) {
            flag = m_line[pos] == QLatin1Char('1') ? 1 : 0;
            ++pos;
        }
        m_entries[size_t(k)].flag = flag;
        if (k == RecentFolders::Count - 1)
            return pos == m_line.size();
        if (pos >= m_line.size() || m_line[pos] != QLatin1Char(','))
            return false;
        return parseEntry(k + 1, pos + 1);
    }

    // Parses the path of entry k starting at pos, then the rest of the line.
    bool parseEntry(int k, int pos)
    {
        RecentEntry &e = m_entries[size_t(k)];
        if (pos < m_line.size() && m_line[pos] == QLatin1Char('"')) {
            for (int q = m_line.indexOf(QLatin1Char('"'), pos + 1); q >= 0;
                 q = m_line.indexOf(QLatin1Char('"'), q + 1)) {
                if (q + 1 < m_line.size() && m_line[q + 1] != QLatin1Char(','))
                    continue;
                if (q + 1 >= m_line.size())
                    return false; // the line cannot end after a path
                e.path = m_line.mid(pos + 1, q - pos - 1);
                if (parseFlag(k, q + 2))
                    return true;
            }
            return false;
        }
        const int comma = m_line.indexOf(QLatin1Char(','), pos);
        if (comma < 0)
            return false;
        e.path = m_line.mid(pos, comma - pos);
        return parseFlag(k, comma + 1);
    }

    const QString &m_line;
    std::array<RecentEntry, RecentFolders::Count> m_entries;
};
} // namespace

QString RecentFolders::defaultFile()
{
    return ProgramFolder::file(QStringLiteral("RecPath.opt"));
}

RecentFolders::RecentFolders(const QString &file) : m_file(file) {}

bool RecentFolders::load()
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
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
    QSaveFile f(m_file);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!written && errorText)
        *errorText = QStringLiteral("Impossible d'enregistrer la liste des dossiers récents « %1 » : %2")
                         .arg(QDir::toNativeSeparators(m_file), f.errorString());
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
