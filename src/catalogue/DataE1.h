#pragma once
// The data environment: the catalogue connection Connection1 and the shared record set rsListeMP3
// over table ListeMP3. The program has one, in its application context; the main window sets the
// connection's file at start-up; the record set opens on first use and stays open, with its current
// row and order, until the program ends.

#include "CatalogueStore.h"
#include "RecordSet.h"

#include <QString>

class DataE1
{
public:
    DataE1();
    DataE1(const DataE1 &) = delete;
    DataE1 &operator=(const DataE1 &) = delete;

    // The catalogue file (Trakola.mdb in the program folder unless set otherwise). Beside it, the
    // file named path + CheckRecordSuffix keeps the state in which the program last left it sound,
    // so that an opening finds the pages of a file nobody else touched since without reading them
    // all again (see CatalogueStore::setCheckRecord).
    void setConnectionString(const QString &path);
    static inline const QString CheckRecordSuffix = QStringLiteral("-sain");
    QString connectionString() const { return m_path; }

    CatalogueStore &Connection1() { return m_store; }
    RecordSet &rsListeMP3() { return m_records; }

    // Opens the connection and reads the table the first time; afterwards true at once. False, with
    // errorText(), when the file cannot serve as the catalogue (nothing is created or replaced).
    bool openRecordSet();
    bool isOpen() const { return m_records.isOpen(); }
    QString errorText() const { return m_error; }
    // Closes the record set and the connection (the owner does it before the application ends).
    void close();

private:
    CatalogueStore m_store;
    RecordSet m_records;
    QString m_path;
    QString m_error;
};
