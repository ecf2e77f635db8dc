#pragma once
// A connection of the test's own to a catalogue file, beside the program's: it makes test files
// (tables, triggers, rows) and reads back what really is in the file. It never creates a file that
// is not there unless asked to. Header-only; tests that include it link SQLiteCpp (the catalogue
// library brings it).

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <memory>

class SqlProbe
{
public:
    explicit SqlProbe(const QString &path, bool create = false)
    {
        try {
            m_db = std::make_unique<SQLite::Database>(
                QFile::encodeName(path).toStdString(),
                SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0), 5000);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "cannot open " << qPrintable(path) << ": " << e.what();
        }
    }

    bool isOpen() const { return m_db != nullptr; }
    SQLite::Database &database() { return *m_db; }

    // Runs statements; a failure fails the test (unless expected) and returns false.
    bool exec(const QString &sql, bool failureExpected = false)
    {
        if (!m_db)
            return false;
        try {
            m_db->exec(sql.toStdString());
            return true;
        } catch (const std::exception &e) {
            if (!failureExpected)
                ADD_FAILURE() << qPrintable(sql) << ": " << e.what();
            return false;
        }
    }

    // The first column of every row, as text; NULL reads "<NULL>".
    QStringList column(const QString &sql)
    {
        QStringList values;
        if (!m_db)
            return values;
        try {
            SQLite::Statement q(*m_db, sql.toStdString());
            while (q.executeStep())
                values << (q.getColumn(0).isNull() ? QStringLiteral("<NULL>")
                                                   : QString::fromUtf8(q.getColumn(0).getText()));
        } catch (const std::exception &e) {
            ADD_FAILURE() << qPrintable(sql) << ": " << e.what();
        }
        return values;
    }

    // The first column of the first row; an invalid QVariant for NULL or no row.
    QVariant scalar(const QString &sql)
    {
        if (!m_db)
            return {};
        try {
            SQLite::Statement q(*m_db, sql.toStdString());
            if (!q.executeStep() || q.getColumn(0).isNull())
                return {};
            const SQLite::Column c = q.getColumn(0);
            if (c.isInteger())
                return QVariant(qint64(c.getInt64()));
            return QVariant(QString::fromUtf8(c.getText()));
        } catch (const std::exception &e) {
            ADD_FAILURE() << qPrintable(sql) << ": " << e.what();
            return {};
        }
    }

private:
    std::unique_ptr<SQLite::Database> m_db;
};
