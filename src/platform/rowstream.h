#pragma once

#include "database.h"
#include "rowtablemodel.h"
#include "storeerror.h"
#include "storelocation.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class TextTable;
struct ReadRows;

// Reading a long list without holding up the window: a statement read forward-only on a
// connection of its own (on a SQLite working folder straight through the engine's own
// interface, the values as Qt SQL gives them), its values packed as they are read into the
// columns a RowTableModel holds (RowBlock: texts by their ids in one table of the run) under
// one list of field names, calculated columns added on the way, and the rows handed on in
// chunks as they are read.
//
// Two ways to run it:
// - streamRows(): on the calling thread, the chunks handed to a callback. For tools without a
//   window (reports on the command line) and for benchmarks.
// - RowStream: on a thread of its own, the chunks appended to a RowTableModel on the window's
//   thread, the reader at most two chunks ahead; the first rows show at once, the count read
//   so far is signalled, and the run can be cancelled at any row.

// A row while it is read, on the reading thread: its values by field name (the exact name
// first, then ignoring case), calculated values added by set() (a new field name joins the
// field list of every row after it), the reading connection for look-ups of its own, and a
// failure to report once the run ends.
class StreamRow
{
public:
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    void set(const QString& field, const QVariant& value);
    Database& database() const { return *m_db; }
    // The first failure of a calculation is kept and handed back with the end of the run; the
    // row is still delivered.
    void fail(const StoreError& error);

private:
    friend class RowReader;
    friend class StreamRows;
    StreamRow(Database& db, QStringList& fields, QHash<QString, int>& index, StoreError& error,
              ReadRows& rows)
        : m_db(&db), m_fields(&fields), m_index(&index), m_error(&error), m_rows(&rows)
    {
    }
    int indexOf(const QString& field) const;

    Database* m_db;
    QStringList* m_fields;
    QHash<QString, int>* m_index; // exact and lower-case names -> position
    StoreError* m_error;
    ReadRows* m_rows;             // the rows being read
    qsizetype m_row = -1;         // the row in them
};

// Calculated columns of one row; runs on the reading thread, so it uses only what it was
// given (copies, its own caches, the row's connection), never a window.
using RowCalculation = std::function<void(StreamRow&)>;

// The rows of one group (consecutive rows with one value of the job's group field), once the
// last of them has been read and before any is handed on.
class StreamRows
{
public:
    qsizetype size() const { return m_count; }
    // The row `i` of the group (0 <= i < size()); the one StreamRow, pointed at that row.
    StreamRow& at(qsizetype i);
    // Keeps the group's first `count` rows and drops the others; 0 drops the whole group. For
    // a calculation that makes one row of a group's many.
    void keepFirst(qsizetype count);

private:
    friend class RowReader;
    StreamRows(StreamRow& row, qsizetype first, qsizetype count)
        : m_row(&row), m_first(first), m_count(count)
    {
    }

    StreamRow* m_row;
    qsizetype m_first;
    qsizetype m_count;
};

// Calculated columns worked out over a group of rows at once (a document's lines); the same
// rules as RowCalculation.
struct RowGrouping
{
    QString field; // rows with equal text here, one after another, form a group
    std::function<void(StreamRows&)> calculate;
};

// What one run reads.
struct RowStreamJob
{
    StoreLocation location;
    // Run in turn on the reading connection before the statement (a temporary table it reads).
    QList<SqlStatement> before;
    QString sql;
    QVariantMap params;
    // Lower-case field names whose stored text (yyyy-MM-dd...) is read as a QDate.
    QSet<QString> dateFields;
    RowCalculation calculate;
    // Runs after `calculate` of each row of a group.
    RowGrouping grouping;
    // Each text is found among all of the run's texts, so that a model holding the rows keeps
    // it once (RowStream). A reader that only passes each chunk on (an export) sets false: each
    // chunk then has a table of texts of its own, and a text is compared only with the one
    // above it.
    bool shareTexts = true;
    // The first chunk is handed on after this many rows (or firstChunkMs), so that the first
    // rows show at once; later chunks after at most chunkRows rows or chunkMs.
    int firstChunkRows = 64;
    int firstChunkMs = 20;
    int chunkRows = 1000;
    int chunkMs = 50;

    // A job reading `statement` in the store at `location` (after `before`), everything else
    // as above.
    static RowStreamJob reading(const StoreLocation& location, const SqlStatement& statement,
                                const QList<SqlStatement>& before = {})
    {
        RowStreamJob job;
        job.location = location;
        job.before = before;
        job.sql = statement.sql;
        job.params = statement.params;
        return job;
    }
    static RowStreamJob reading(const StoreLocation& location, const ReadStatement& statement)
    {
        return reading(location, statement, statement.before);
    }
};

// A chunk of rows and the field names of the run so far (a calculated field added later
// makes the list longer; earlier rows lack its value).
struct RowChunk
{
    QStringList fields;
    RowBlock rows;
    // The run's texts, which the values are read with: valid while the sink has the chunk.
    const TextTable* texts = nullptr;

    int rowCount() const { return rows.rowCount(); }
    // The value of field `field` (an index in `fields`) in row `row`; invalid when the row
    // lacks it.
    QVariant value(int row, int field) const;
    // The rows as value lists (for a model of a few rows, or a test).
    QList<RowTableModel::Row> toRows() const;
};

// Gets each chunk; false stops the run (as a cancel does).
using RowSink = std::function<bool(RowChunk&& chunk)>;

// What a run ended with.
struct RowStreamEnd
{
    StoreError error;      // the statement's failure, or the first calculation's
    bool cancelled = false;
    qsizetype rows = 0;    // rows delivered
};

// Runs `job` on the calling thread on a connection of its own (opened and closed here) and
// hands the rows to `sink` chunk by chunk. `cancel`, when given, stops the run at the next row
// once it is set.
RowStreamEnd streamRows(const RowStreamJob& job, const RowSink& sink,
                        const std::atomic<bool>* cancel = nullptr);

// The store's date columns (by the schema), lower case: what a job reads as dates by default.
QSet<QString> schemaDateFields();

// A run on a thread of its own, delivered into `model` on the thread the stream lives on.
class RowStream : public QObject
{
    Q_OBJECT

public:
    explicit RowStream(RowTableModel* model, QObject* parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~RowStream() override;

    // Starts a run: a run still going is cancelled first (its undelivered rows are dropped),
    // the model is emptied and gets the rows as they are read.
    void start(RowStreamJob job);
    // Stops the run at its next row; the rows already delivered stay. finished() follows.
    void cancel();
    bool isRunning() const { return m_running; }
    qsizetype rowsRead() const { return m_rowsRead; }
    // How the last run ended (meaningful once finished() was emitted).
    const RowStreamEnd& lastEnd() const { return m_end; }

Q_SIGNALS:
    // Rows arrived; `total` is every row delivered in this run so far.
    void rowsArrived(qsizetype total);
    void finished();

private:
    void stopThread();
    void deliver(quint64 run, const QStringList& fields, RowBlock&& rows);
    void end(quint64 run, RowStreamEnd end);

    RowTableModel* m_model;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    quint64 m_run = 0;
    bool m_running = false;
    qsizetype m_rowsRead = 0;
    RowStreamEnd m_end;
};
