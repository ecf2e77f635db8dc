#pragma once
// What the search engine window does, without its widgets: the search connection (opened at load,
// closed at unload), the chosen field, the result list model, the fill of that list, the counter
// text, the state of the two jump commands and CompteurChoisi, the record number of the row last
// clicked.
//
// The search runs on every change of the typed text: the jump commands follow the rule "text not
// empty and the previous search found rows" (decided when that search's answer is known, however
// fast the user types), the list is emptied, the query runs (on the query thread,
// KeywordQueries) and its rows are appended to the list in slices; between two slices the event
// loop runs (input and painting), so the user can type on during a long fill. A newer search drops
// the older query and abandons the running fill, releasing its result set at once: the list and
// the counter always end with the latest text. A query that fails (the file unreadable or locked)
// leaves the list empty and counts 0 rows; nothing is reported.

#include "KeywordQueries.h"
#include "KeywordResultModel.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <vector>

class RecordSet;

class KeywordEngine : public QObject
{
    Q_OBJECT
public:
    explicit KeywordEngine(QObject *parent = nullptr);
    ~KeywordEngine() override;

    // The search connection on the catalogue file; false (searches then find nothing) when the file
    // cannot be opened.
    bool open(const QString &cataloguePath);
    void close();
    bool isOpen() const { return m_queries.isOpen(); }

    KeywordResultModel *model() { return &m_model; }

    // Chooses the field searched (one of the 17 user field names) and rebuilds the columns from the
    // 17 stored widths (twips); the returned columns give the widths the list shows.
    std::array<ResultColumns::Column, ResultColumns::Count>
    chooseField(const QString &field, const std::array<double, CatalogueFields::UserCount> &storedWidths);
    QString field() const { return m_field; }

    // The search for a typed text (the raw text of the search box).
    void search(const QString &typed);
    // The latest search has not ended yet: its query runs or its rows are being appended.
    bool isBusy() const { return m_querying || m_fillTimer.isActive(); }
    bool isFilling() const { return m_fillTimer.isActive(); }

    // A row of the list clicked: CompteurChoisi becomes its record number. True when that number is
    // not 0 (the jump commands are then enabled).
    bool chooseRow(int row);
    qint64 compteurChoisi() const { return m_compteurChoisi; }

    // Makes the record CompteurChoisi current in the catalogue's record set, searched forward from
    // its first record; without such a record the record set is left after its last one.
    void goToChosenRecord(RecordSet &records) const;

    // The counter's text: "0 MP3 trouvé" for an empty search text, otherwise the number of rows
    // followed by " MP3 trouvés" (the plural for every number).
    static QString counterText(bool emptyText, int rows);

    // At most this many rows are appended between two turns of the event loop.
    void setRowsPerSlice(int rows) { m_rowsPerSlice = rows > 0 ? rows : 1; }
    static constexpr int DefaultRowsPerSlice = 4096;

signals:
    void jumpCommandsEnabled(bool enabled);
    void counterTextChanged(const QString &text);
    // The latest search has ended: its rows are all in the list and the counter shows them.
    void searchFinished();

private:
    void startFill(const KeywordQueries::Rows &rows);
    void fillSlice();
    void abandonFill();

    KeywordQueries m_queries;
    bool m_querying = false;
    // The field and text of the latest search.
    QString m_searchedField;
    QString m_searchedText;
    KeywordResultModel m_model;
    QString m_field = QStringLiteral("Titre");
    qint64 m_compteurChoisi = 0;
    // The current result set: it exists only while its fill runs.
    std::vector<PackedRecord> m_result;
    size_t m_filled = 0;
    quint64 m_fill = 0; // changes whenever a fill is abandoned or ends
    QTimer m_fillTimer;
    int m_rowsPerSlice = DefaultRowsPerSlice;
};
