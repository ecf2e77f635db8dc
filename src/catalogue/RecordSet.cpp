/*
 * Holds the catalogue's rows in memory in packed form, with one current place, and carries
 * insertions, changes and deletions through to the store. Values being written gather in
 * m_pending: AddNew or a first field write sets m_mode, Update sends them, and moves, sorting and
 * searches call it through storePending before they go ahead. Places run from -1, before the first
 * row, to RecordCount(), after the last, and m_onDeleted marks a place whose row has gone. While a
 * store group is on, new rows share one transaction and wait in m_group until it commits; a failed
 * commit takes them out of memory again.
 */
#include "RecordSet.h"

#include "CatalogueFields.h"
#include "CatalogueTransaction.h"
#include "TextOrder.h"
#include "UnicodeLike.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <unordered_set>

RecordSet::RecordSet(QObject *parent) : QObject(parent)
{
}

RecordSet::~RecordSet()
{
    // Rows still waiting in a store group are kept in the file (memory goes away anyway).
    if (m_group.transaction)
        m_group.transaction->commit();
}

bool RecordSet::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

// The old content goes first, so a failed open leaves a closed, empty set. m_store is set only
// once the rows have been read; the first row then becomes current, if there is one.
bool RecordSet::open(CatalogueStore *store)
{
    close();
    if (!store || !store->isOpen())
        return fail(QStringLiteral("Le catalogue n'est pas ouvert."));
    std::vector<PackedRecord> rows;
    if (!store->selectRecords(RecordFilter::everyRow(), rows))
        return fail(store->errorText()); // already says what could not be read, and why

    emit aboutToReset();
    m_rows = std::move(rows);
    m_rows.shrink_to_fit();
    m_store = store;
    m_sortField.clear();
    m_lastError.clear();
    m_mode = EditMode::None;
    m_changed.reset();
    m_onDeleted = false;
    m_pos = m_rows.empty() ? -1 : 0;
    emit resetDone();
    emit currentRowChanged(currentRow());
    return true;
}

void RecordSet::close()
{
    // Has to run while m_store is still set, because committing the waiting rows and reading the
    // reason of a failure both use it. A row still in m_pending is dropped, not stored.
    endStoreGroup();
    if (!m_store && m_rows.empty())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_store = nullptr;
    m_mode = EditMode::None;
    m_changed.reset();
    m_pos = -1;
    m_onDeleted = false;
    m_sortField.clear();
    emit resetDone();
    emit currentRowChanged(-1);
}

// The row being added counts although m_rows lacks it: with 5 stored rows the count is 6 and the
// new row has index 5.
int RecordSet::RecordCount() const
{
    return int(m_rows.size()) + (m_mode == EditMode::Adding ? 1 : 0);
}

bool RecordSet::isBOF() const
{
    return RecordCount() == 0 || m_pos < 0;
}

bool RecordSet::isEOF() const
{
    return RecordCount() == 0 || m_pos >= RecordCount();
}

// After a deletion m_pos can still be a valid index, that of the row which slid into the gap, so
// m_onDeleted has to rule it out. isBOF and isEOF do not look at that mark.
bool RecordSet::hasCurrent() const
{
    return !m_onDeleted && m_pos >= 0 && m_pos < RecordCount();
}

int RecordSet::currentRow() const
{
    return hasCurrent() ? m_pos : -1;
}

void RecordSet::setPosition(int pos, bool onDeleted)
{
    const int before = currentRow();
    m_pos = pos;
    m_onDeleted = onDeleted;
    if (currentRow() != before)
        emit currentRowChanged(currentRow());
}

void RecordSet::dropPendingNewRow()
{
    const int row = int(m_rows.size());
    emit aboutToRemoveRow(row);
    m_mode = EditMode::None;
    m_changed.reset();
    emit rowRemoved(row);
}

bool RecordSet::storePending()
{
    if (m_mode == EditMode::None)
        return true;
    return Update();
}

void RecordSet::MoveFirst()
{
    storePending();
    setPosition(RecordCount() == 0 ? -1 : 0);
}

void RecordSet::MoveLast()
{
    storePending();
    // Counted after storing, since a refused new row has left by then. An empty set gives 0 - 1 =
    // -1, the place before the first row.
    setPosition(RecordCount() - 1);
}

void RecordSet::MoveNext()
{
    storePending();
    // With rows 0 to 4 and row 3 deleted, the old row 4 now has index 3. The next row is thus
    // already at m_pos, and adding one would skip it.
    if (m_onDeleted)
        setPosition(std::min(m_pos, RecordCount()));
    else if (m_pos < RecordCount())
        setPosition(m_pos + 1);
}

void RecordSet::MovePrevious()
{
    storePending();
    // From a deleted place 3 this gives 2, the row that stood before the gap; from 0 it gives -1,
    // and there it stays.
    if (m_pos >= 0)
        setPosition(std::min(m_pos, RecordCount()) - 1);
}

void RecordSet::setCurrentRow(int row)
{
    storePending();
    setPosition(std::clamp(row, -1, RecordCount()));
}

bool RecordSet::AddNew()
{
    m_lastError.clear();
    if (!m_store)
        return fail(QStringLiteral("Le catalogue n'est pas ouvert."));
    storePending(); // a refused store is reported by lastError(); the new row begins anyway
    // Taken after storePending, which may have removed a refused row and changed the position;
    // cancelPendingNewRow comes back to this place.
    m_beforeAdd = {m_pos, m_onDeleted};
    const int row = int(m_rows.size());
    emit aboutToAppendRow(row);
    m_pending = PackedRecord::Values();
    m_changed.reset();
    m_mode = EditMode::Adding;
    emit rowAppended(row);
    setPosition(row);
    return true;
}

QString RecordSet::Field(int position) const
{
    if (!hasCurrent() || position < 0 || position >= CatalogueFields::Count)
        return QString();
    if (m_mode == EditMode::Adding && m_pos == int(m_rows.size()))
        return position == 0 ? QString() : m_pending[size_t(position)];
    if (m_mode == EditMode::Editing)
        return m_pending[size_t(position)];
    return m_rows[size_t(m_pos)].field(position);
}

QString RecordSet::Field(const QString &name) const
{
    return Field(CatalogueFields::position(name));
}

bool RecordSet::SetField(int position, const QString &value)
{
    if (!writeField(position, value))
        return false;
    emit rowChanged(m_pos);
    return true;
}

int RecordSet::SetFields(const std::vector<std::pair<int, QString>> &fields)
{
    // One signal covers the whole batch, and none is sent when no field was accepted. Every
    // writeField clears the last error, so afterwards it speaks for the last field only.
    int written = 0;
    for (const auto &[position, value] : fields)
        written += writeField(position, value) ? 1 : 0;
    if (written > 0)
        emit rowChanged(m_pos);
    return written;
}

bool RecordSet::writeField(int position, const QString &value)
{
    m_lastError.clear();
    if (!hasCurrent())
        return fail(QStringLiteral("Aucune ligne courante."));
    if (position <= 0 || position >= CatalogueFields::Count)
        return fail(position == 0 ? QStringLiteral("Le champ Compteur est attribué par le catalogue.")
                                  : QStringLiteral("Champ inconnu."));
    // An edit of a stored row begins outside the group's transaction, so the waiting rows are
    // committed first. In Adding mode this is skipped, which lets a series of new rows share one
    // transaction.
    if (m_mode == EditMode::None && !commitWaitingRows())
        return fail(m_store->errorText()); // the rows waiting (perhaps this one) are gone
    if (m_mode == EditMode::None) {
        // The whole row is unpacked because Update rebuilds the packed record from m_pending,
        // untouched fields included.
        m_pending = m_rows[size_t(m_pos)].unpack();
        m_changed.reset();
        m_mode = EditMode::Editing;
    }
    m_pending[size_t(position)] = value;
    m_changed.set(size_t(position));
    return true;
}

bool RecordSet::SetField(const QString &name, const QString &value)
{
    const int position = CatalogueFields::position(name);
    if (position < 0)
        return fail(QStringLiteral("Champ inconnu : « %1 ».").arg(name));
    return SetField(position, value);
}

bool RecordSet::Update()
{
    if (m_mode == EditMode::None)
        return true; // nothing to store: the reason of an earlier failure stays
    m_lastError.clear();
    if (!m_store)
        return fail(QStringLiteral("Le catalogue n'est pas ouvert."));
    if (m_mode == EditMode::Adding) {
        const qint64 compteur = insertPending();
        if (compteur <= 0) {
            const QString error = m_store->errorText();
            cancelPendingNewRow();
            if (m_group.transaction && !m_store->inTransaction())
                dropWaitingRows(); // the file rolled the whole transaction back
            return fail(error);
        }
        m_rows.emplace_back(compteur, m_pending);
        m_mode = EditMode::None;
        m_changed.reset();
        m_pending = PackedRecord::Values();
        emit rowChanged(int(m_rows.size()) - 1);
        if (!m_group.transaction)
            return true;
        m_group.waiting.push_back(compteur);
        // Until the commit the row is only in the group's transaction. When add() says that the
        // batch is due, the waiting rows are committed; if that fails, this row leaves memory with
        // them and the result is false.
        return !m_group.batching.add() || commitWaitingRows() || fail(m_store->errorText());
    }
    // Editing: the row being edited is the current one (moving stores it first).
    const int row = m_pos;
    PackedRecord &stored = m_rows[size_t(row)];
    QVector<std::pair<int, QString>> changes;
    const PackedRecord::Values before = stored.unpack();
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        const QString &now = m_pending[size_t(i)];
        const QString &was = before[size_t(i)];
        // QString treats null and empty text as equal, so nullness is compared apart: a field
        // going from null to "" is written, while one set to the text it already had is not.
        if (m_changed.test(size_t(i)) && (now != was || now.isNull() != was.isNull()))
            changes.append({i, now});
    }
    m_mode = EditMode::None;
    m_changed.reset();
    // The edit ends whatever the store answers. On failure the old packed row stays and the new
    // values are lost, and rowChanged makes the old ones show again.
    const bool ok = m_store->updateRecord(stored.compteur(), changes);
    if (ok)
        stored = PackedRecord(stored.compteur(), m_pending);
    m_pending = PackedRecord::Values();
    emit rowChanged(row);
    return ok ? true : fail(m_store->errorText());
}

// Deletes the rows in one transaction and touches memory only after its commit, so that a rollback
// leaves both sides alike. A row refused on its own goes to kept without stopping the rest; the
// result can then still be true, with the reason in m_lastError.
bool RecordSet::deleteGroup(const std::vector<qint64> &compteurs, std::vector<qint64> *kept)
{
    m_lastError.clear();
    if (!m_store)
        return fail(QStringLiteral("Le catalogue n'est pas ouvert."));
    // The group's transaction has to be closed before this method opens its own on the same store.
    if (!storePending() || !commitWaitingRows())
        return fail(m_store->errorText());
    if (compteurs.empty())
        return true;
    std::unordered_set<qint64> gone;
    {
        CatalogueTransaction transaction(*m_store);
        if (!transaction.isActive())
            return fail(m_store->errorText());
        for (const qint64 compteur : compteurs) {
            if (m_store->deleteRecord(compteur)) {
                gone.insert(compteur);
                continue;
            }
            if (!m_store->inTransaction()) // the file ended the whole transaction (a full disk)
                return fail(m_store->errorText());
            const QString reason = m_store->errorText(); // this row stays; the others go on
            if (kept)
                kept->push_back(compteur);
            m_lastError = reason;
        }
        if (!transaction.commit())
            return fail(m_store->errorText()); // rolled back: every row stays
    }
    removeFromMemory(gone);
    return true;
}

void RecordSet::removeFromMemory(const std::unordered_set<qint64> &gone)
{
    const int current = hasCurrent() ? m_pos : -1;
    const bool currentGone = current >= 0 && gone.count(m_rows[size_t(current)].compteur());
    int before = 0; // rows that go from before the current place
    for (int row = 0; row < m_pos && row < int(m_rows.size()); ++row)
        before += gone.count(m_rows[size_t(row)].compteur()) ? 1 : 0;
    // From the end, a run of neighbouring rows at a time: the grid is told once per run.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (!gone.count(m_rows[size_t(last)].compteur())) {
            --last;
            continue;
        }
        // If rows 2, 3, 4 and 7 go, the signals say 7 to 7, then 2 to 4. Indexes below a removed
        // run remain valid.
        int first = last;
        while (first > 0 && gone.count(m_rows[size_t(first - 1)].compteur()))
            --first;
        emit aboutToRemoveRows(first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        emit rowsRemoved(first, last);
        last = first - 1;
    }
    // With m_pos 3 and rows 1 and 3 gone, one row went from before it: m_pos becomes 2, where the
    // old row 4 now stands, and m_onDeleted makes MoveNext stop there instead of passing it.
    if (m_pos >= 0)
        m_pos -= before;
    m_onDeleted = m_onDeleted || currentGone;
    emit currentRowChanged(currentRow());
}

// Opens no transaction yet: insertPending does so at the first new row, so the file is not locked
// while nothing is stored.
void RecordSet::beginStoreGroup(CommitBatching batching)
{
    m_group.on = true;
    m_group.batching = std::move(batching);
}

bool RecordSet::commitStoreGroup()
{
    return commitWaitingRows() || fail(m_store->errorText());
}

bool RecordSet::endStoreGroup()
{
    const bool committed = commitWaitingRows();
    m_group.on = false;
    return committed || fail(m_store->errorText());
}

qint64 RecordSet::insertPending()
{
    if (m_group.on && !m_group.transaction) {
        auto transaction = std::make_unique<CatalogueTransaction>(*m_store);
        if (!transaction->isActive())
            return 0; // the file's writer lock could not be had: errorText() says why
        m_group.transaction = std::move(transaction);
    }
    return m_store->insertRecord(m_pending);
}

// Success leaves m_group.on alone, so while the group is on the next new row opens a fresh
// transaction. After a failure the waiting rows are out of memory and the position may have
// changed.
bool RecordSet::commitWaitingRows()
{
    if (!m_group.transaction)
        return true;
    if (m_group.waiting.empty()) {
        m_group.transaction.reset(); // nothing was stored in it: rolled back, nothing lost
        return true;
    }
    const bool committed = m_group.transaction->commit();
    if (committed) {
        m_group.transaction.reset();
        m_group.waiting.clear();
        m_group.batching.clear();
        return true;
    }
    dropWaitingRows(); // the commit rolled them back in the file
    return false;
}

void RecordSet::dropWaitingRows()
{
    m_group.transaction.reset();
    const std::unordered_set<qint64> gone(m_group.waiting.begin(), m_group.waiting.end());
    m_group.waiting.clear();
    m_group.batching.clear();
    // The current row is remembered by number because indexes shift below. 0 can stand for none,
    // as Update accepts only numbers above 0 for new rows.
    const qint64 current = hasCurrent() && m_pos < int(m_rows.size()) ? m_rows[size_t(m_pos)].compteur() : 0;
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (!gone.count(m_rows[size_t(row)].compteur()))
            continue;
        emit aboutToRemoveRow(row);
        m_rows.erase(m_rows.begin() + row);
        emit rowRemoved(row);
    }
    // The current row stays current when it was stored; otherwise the last row becomes current.
    int pos = current == 0 ? std::min(m_pos, int(m_rows.size())) : int(m_rows.size()) - 1;
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows[size_t(row)].compteur() == current)
            pos = row;
    m_pos = pos;
    m_onDeleted = false;
    emit currentRowChanged(currentRow());
}

void RecordSet::cancelPendingNewRow()
{
    const bool wasCurrent = m_pos == int(m_rows.size());
    dropPendingNewRow();
    // The new row never was: the row current before AddNew is current again.
    if (wasCurrent)
        setPosition(m_beforeAdd.pos, m_beforeAdd.onDeleted);
}

void RecordSet::CancelUpdate()
{
    if (m_mode == EditMode::Adding) {
        cancelPendingNewRow();
    } else if (m_mode == EditMode::Editing) {
        m_mode = EditMode::None;
        m_changed.reset();
        emit rowChanged(m_pos);
    }
}

bool RecordSet::Delete()
{
    m_lastError.clear();
    if (!hasCurrent())
        return fail(QStringLiteral("Aucune ligne courante."));
    if (m_mode == EditMode::Adding && m_pos == int(m_rows.size())) {
        // This row was never in the file, so only memory changes. Its place now equals
        // RecordCount(), which makes isEOF true.
        const int row = m_pos;
        dropPendingNewRow();
        setPosition(row, true);
        return true;
    }
    // Changes to a row about to go are discarded, not stored. The waiting rows are committed next,
    // so that the deletion runs outside their transaction.
    CancelUpdate();
    if (!commitWaitingRows())
        return fail(m_store->errorText());
    if (!hasCurrent())
        return fail(QStringLiteral("Aucune ligne courante."));
    const int row = m_pos;
    if (!m_store->deleteRecord(m_rows[size_t(row)].compteur()))
        return fail(m_store->errorText());
    emit aboutToRemoveRow(row);
    m_rows.erase(m_rows.begin() + row);
    emit rowRemoved(row);
    setPosition(row, true);
    return true;
}

bool RecordSet::Sort(const QString &fieldName)
{
    m_lastError.clear();
    const int position = fieldName.isEmpty() ? 0 : CatalogueFields::position(fieldName);
    if (position < 0)
        return fail(
            QStringLiteral("Tri impossible : « %1 » n'est pas un champ du catalogue.").arg(fieldName));
    storePending();
    const qint64 current = hasCurrent() ? m_rows[size_t(m_pos)].compteur() : 0;

    const size_t n = m_rows.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return m_rows[size_t(a)].compteur() < m_rows[size_t(b)].compteur(); });
    if (position != 0) {
        // By text, in Compteur order: equal texts keep the store's order.
        std::vector<std::string_view> texts(n);
        std::vector<bool> nulls(n);
        for (size_t i = 0; i < n; ++i) {
            bool null = true;
            texts[i] = m_rows[size_t(order[i])].utf8(position, &null);
            nulls[i] = null;
        }
        std::vector<int> byText = TextOrder().order(texts, nulls);
        // byText holds indexes into order, not into m_rows: with numbers 7, 3, 5 order is {1, 2,
        // 0}, and byText {2, 0, 1} becomes {0, 1, 2}.
        for (int &k : byText)
            k = order[size_t(k)];
        order = std::move(byText);
    }

    emit aboutToReset();
    std::vector<PackedRecord> sorted;
    sorted.reserve(n);
    int newPos = -1;
    for (int index : order) {
        if (current && m_rows[size_t(index)].compteur() == current)
            newPos = int(sorted.size());
        sorted.push_back(std::move(m_rows[size_t(index)]));
    }
    m_rows = std::move(sorted);
    m_sortField = position == 0 && fieldName.isEmpty() ? QString() : CatalogueFields::name(position);
    // The current place follows its record to the new index. Without a current row, a place before
    // the first or after the last row stays right, since the row count is the same.
    if (current != 0)
        m_pos = newPos;
    else if (m_onDeleted)
        m_pos = -1; // the deleted row's place means nothing in the new order: no row is chosen
    m_onDeleted = false;
    emit resetDone();
    emit currentRowChanged(currentRow());
    return true;
}

bool RecordSet::Find(const QString &criterion)
{
    m_lastError.clear();
    // Takes a name with or without brackets, and a value in quotes or bare without spaces: [Titre]
    // = 'L''air' gives Titre and, with the doubled quote reduced, L'air.
    static const QRegularExpression form(
        QStringLiteral("^\\s*\\[?([^\\s=\\]]+)\\]?\\s*=\\s*(?:'(.*)'|(\\S*))\\s*$"));
    const QRegularExpressionMatch m = form.match(criterion);
    if (!m.hasMatch())
        return fail(QStringLiteral("Critère de recherche incompris : « %1 ».").arg(criterion));
    const int position = CatalogueFields::position(m.captured(1));
    if (position < 0)
        return fail(QStringLiteral("Champ inconnu : « %1 ».").arg(m.captured(1)));
    const QString wanted = m.capturedStart(2) >= 0
                               ? m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))
                               : m.captured(3);
    if (position == 0) {
        bool ok = false;
        const qint64 number = wanted.trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("Numéro de ligne incorrect : « %1 ».").arg(wanted));
        return findCompteur(number);
    }
    // The search begins with the current row itself, so repeating it finds the same row until the
    // caller moves on. A miss leaves the position after the last row.
    storePending();
    const int count = RecordCount();
    // The store's comparison: letter case ignored; a NULL field matches no text, not even "".
    for (int i = std::max(m_pos, 0); i < count; ++i)
        if (!isNullAt(i, position) && sameTextIgnoringCase(value(i, position), wanted)) {
            setPosition(i);
            return true;
        }
    setPosition(count);
    return false;
}

// After a Sort the numbers may be in any order, so the rows are scanned one by one from the
// current place on; a number held by an earlier row is not found.
bool RecordSet::findCompteur(qint64 compteur)
{
    storePending();
    const int count = int(m_rows.size());
    for (int i = std::max(m_pos, 0); i < count; ++i)
        if (m_rows[size_t(i)].compteur() == compteur) {
            setPosition(i);
            return true;
        }
    setPosition(RecordCount());
    return false;
}

QString RecordSet::value(int row, int position) const
{
    if (row < 0 || row >= RecordCount() || position < 0 || position >= CatalogueFields::Count)
        return QString();
    const bool pendingRow = (m_mode == EditMode::Adding && row == int(m_rows.size())) ||
                            (m_mode == EditMode::Editing && row == m_pos);
    if (pendingRow)
        return position == 0 && m_mode == EditMode::Adding ? QString() : m_pending[size_t(position)];
    return m_rows[size_t(row)].field(position);
}

QString RecordSet::shownValue(int row, int position) const
{
    if (row < 0 || row >= RecordCount() || position < 0 || position >= CatalogueFields::Count)
        return QString();
    const bool pendingRow = (m_mode == EditMode::Adding && row == int(m_rows.size())) ||
                            (m_mode == EditMode::Editing && row == m_pos);
    if (pendingRow) {
        const QString &pending = m_pending[size_t(position)];
        return position == 0 && m_mode == EditMode::Adding ? QString()
                                                           : pending.left(PackedRecord::ShownCharacters);
    }
    return m_rows[size_t(row)].shownField(position);
}

// Depends on shownValue keeping null apart from empty text. A place out of range counts as null
// too, as does the Compteur of a row being added.
bool RecordSet::isNullAt(int row, int position) const
{
    return shownValue(row, position).isNull();
}

// Gives 0 for the row being added as well, since it lies past m_rows and has no number yet.
qint64 RecordSet::compteurAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    return m_rows[size_t(row)].compteur();
}

qsizetype RecordSet::memoryBytes() const
{
    qsizetype bytes = qsizetype(m_rows.capacity()) * qsizetype(sizeof(PackedRecord));
    for (const PackedRecord &r : m_rows)
        bytes += r.heapBytes();
    return bytes;
}
