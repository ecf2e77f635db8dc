#pragma once
// A temporary catalogue of generated rows and the record set over it, for the report tests.

#include "CatalogueStore.h"
#include "GeneratedRows.h"
#include "PdfText.h"
#include "RecordSet.h"
#include "Sqlite3Command.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class CatalogueRows : public ::testing::Test
{
protected:
    // A catalogue of n generated rows, open in rs. Its failures are fatal to the test only when it is
    // called through ASSERT_NO_FATAL_FAILURE, as every caller does.
    void openCatalogue(int n)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Trakola.mdb"));
        ASSERT_TRUE(
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"), path));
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
