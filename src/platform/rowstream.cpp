#include "rowstream.h"

#include "schema.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSemaphore>
#include <QThread>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------

int StreamRow::indexOf(const QString& field) const
{
    const auto exact = m_index->constFind(field);
    if (exact != m_index->cend())
        return *exact;
    const auto lower = m_index->constFind(field.toLower());
    return lower != m_index->cend() ? *lower : -1;
}

QVariant StreamRow::value(const QString& field) const
{
    const int i = indexOf(field);
    return i >= 0 && i < m_row->size() ? m_row->at(i) : QVariant();
}

void StreamRow::set(const QString& field, const QVariant& value)
{
    int i = indexOf(field);
    if (i < 0) {
        i = int(m_fields->size());
        m_fields->append(field);
        m_index->insert(field, i);
        m_index->insert(field.toLower(), i);
    }
    if (m_row->size() <= i)
        m_row->resize(i + 1);
    (*m_row)[i] = value;
}

void StreamRow::fail(const StoreError& error)
{
    if (!*m_error)
        *m_error = error;
}

// ---------------------------------------------------------------------------------------------

StreamRow& StreamRows::at(qsizetype i)
{
    m_row->m_row = &(*m_rows)[i];
    return *m_row;
}

void StreamRows::keepFirst(qsizetype count)
{
    if (count < m_rows->size())
        m_rows->resize(std::max<qsizetype>(count, 0));
    m_row->m_row = nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace
{

// A statement's rows read forward-only.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual QStringList fields() const = 0;
    // The next row's values into `row` (dates of `isDate` columns as QDate); false at the end
    // or on a failure (error()).
    virtual bool next(RowTableModel::Row& row, const QList<bool>& isDate) = 0;
    virtual StoreError error() const = 0;
};

// Dates are stored as yyyy-MM-dd; anything after the day is ignored.
QVariant dateValue(const QVariant& value)
{
    if (value.isNull() || value.typeId() == QMetaType::QDate)
        return value;
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

// Through Qt SQL: the server, or a connection whose engine handle is not at hand.
class SqlCursor final : public Cursor
{
public:
    explicit SqlCursor(QSqlQuery&& q) : m_q(std::move(q)), m_record(m_q.record()) {}
    ~SqlCursor() override { m_q.finish(); }
    QStringList fields() const override
    {
        QStringList names;
        for (int i = 0; i < m_record.count(); ++i)
            names.append(m_record.fieldName(i));
        return names;
    }
    bool next(RowTableModel::Row& row, const QList<bool>& isDate) override
    {
        if (!m_q.next())
            return false;
        const int columns = m_record.count();
        for (int i = 0; i < columns; ++i)
            row.append(isDate.at(i) ? dateValue(m_q.value(i)) : m_q.value(i));
        return true;
    }
    StoreError error() const override
    {
        return m_q.lastError().isValid() ? StoreError::fromSql(m_q.lastError()) : StoreError();
    }

private:
    QSqlQuery m_q;
    QSqlRecord m_record;
};

// Straight through SQLite on the connection's own handle (its collations and settings hold),
// the values as the Qt driver gives them: whole numbers as qlonglong, floating-point numbers
// as double, texts as QString, blobs as QByteArray, NULL as a null QString.
class SqliteCursor final : public Cursor
{
public:
    ~SqliteCursor() override { sqlite3_finalize(m_statement); }

    // Null when the statement cannot be prepared or bound here (Qt SQL then runs it).
    static std::unique_ptr<SqliteCursor> open(sqlite3* db, const QString& sql,
                                              const QVariantMap& params)
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr)
                != SQLITE_OK
            || !statement) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        auto cursor = std::unique_ptr<SqliteCursor>(new SqliteCursor(db, statement));
        if (!cursor->bind(params))
            return nullptr;
        return cursor;
    }

    QStringList fields() const override
    {
        QStringList names;
        const int columns = sqlite3_column_count(m_statement);
        for (int i = 0; i < columns; ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(u'"'));
        return names;
    }

    bool next(RowTableModel::Row& row, const QList<bool>& isDate) override
    {
        const int step = sqlite3_step(m_statement);
        if (step != SQLITE_ROW) {
            if (step != SQLITE_DONE)
                m_error = engineError(step);
            return false;
        }
        const int columns = sqlite3_column_count(m_statement);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                row.append(QVariant(qlonglong(sqlite3_column_int64(m_statement, i))));
                break;
            case SQLITE_FLOAT:
                row.append(QVariant(sqlite3_column_double(m_statement, i)));
                break;
            case SQLITE_NULL:
                row.append(QVariant(QMetaType::fromType<QString>()));
                break;
            case SQLITE_BLOB:
                row.append(QVariant(QByteArray(
                    static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                    sqlite3_column_bytes(m_statement, i))));
                break;
            default: {
                const char* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                const int bytes = sqlite3_column_bytes(m_statement, i);
                // A text like the one above it in its column (a document's number, date,
                // party) shares that one's value.
                Last& last = m_last[size_t(i)];
                const std::string_view view(text, size_t(bytes));
                if (!last.value.isValid() || last.bytes != view) {
                    last.bytes.assign(view); // in the room the last text had
                    last.value = isDate.at(i) ? dateOf(text, bytes)
                                              : QVariant(QString::fromUtf8(text, bytes));
                }
                row.append(last.value);
                break;
            }
            }
        }
        return true;
    }

    StoreError error() const override { return m_error; }

private:
    SqliteCursor(sqlite3* db, sqlite3_stmt* statement)
        : m_db(db), m_statement(statement), m_last(size_t(sqlite3_column_count(statement)))
    {
    }

    StoreError engineError(int code) const
    {
        const int extended = sqlite3_extended_errcode(m_db);
        return StoreError::fromSql(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_db)),
                                             QSqlError::StatementError,
                                             QString::number(extended ? extended : code)));
    }

    // Binds as the Qt driver does; false for a value it would bind otherwise.
    bool bind(const QVariantMap& params)
    {
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            const int index =
                sqlite3_bind_parameter_index(m_statement, it.key().toUtf8().constData());
            if (index == 0)
                return false;
            const QVariant& value = it.value();
            int result = SQLITE_OK;
            if (value.isNull()) {
                result = sqlite3_bind_null(m_statement, index);
            } else {
                switch (value.typeId()) {
                case QMetaType::Int:
                case QMetaType::Bool:
                    result = sqlite3_bind_int(m_statement, index, value.toInt());
                    break;
                case QMetaType::LongLong:
                    result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                    break;
                case QMetaType::Double:
                    result = sqlite3_bind_double(m_statement, index, value.toDouble());
                    break;
                case QMetaType::QString:
                case QMetaType::QDate: {
                    const QByteArray text = value.toString().toUtf8();
                    result = sqlite3_bind_text(m_statement, index, text.constData(),
                                               int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                default:
                    return false;
                }
            }
            if (result != SQLITE_OK)
                return false;
        }
        return sqlite3_bind_parameter_count(m_statement) == params.size();
    }

    // A stored date (yyyy-MM-dd, anything after the day ignored) as QDate; a null QDate when it
    // is none.
    static QVariant dateOf(const char* text, int bytes)
    {
        const auto digits = [text](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                n = n * 10 + (text[i] - '0');
            }
            return n;
        };
        if (bytes >= 10 && text[4] == '-' && text[7] == '-') {
            const int year = digits(0, 4);
            const int month = digits(5, 2);
            const int day = digits(8, 2);
            if (year >= 0 && month >= 0 && day >= 0) {
                const QDate date(year, month, day);
                if (date.isValid())
                    return date;
            }
        }
        return dateValue(QVariant(QString::fromUtf8(text, bytes)));
    }

    // The last text of a column and its value.
    struct Last {
        std::string bytes;
        QVariant value;
    };

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::vector<Last> m_last;
    StoreError m_error;
};

// The engine's handle of an open SQLite connection; null for any other.
sqlite3* sqliteHandle(Database& db)
{
    if (db.isServer() || db.tryOpen())
        return nullptr;
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

// Reads one job's rows; a class so that StreamRow can stay closed to everyone else.
class RowReader
{
public:
    static RowStreamEnd run(const RowStreamJob& job, const RowSink& sink,
                            const std::atomic<bool>* cancel);
};

RowStreamEnd RowReader::run(const RowStreamJob& job, const RowSink& sink,
                            const std::atomic<bool>* cancel)
{
    RowStreamEnd end;
    Database db(job.location);
    {
        std::unique_ptr<Cursor> cursor;
        if (sqlite3* handle = sqliteHandle(db))
            cursor = SqliteCursor::open(handle, job.sql, job.params);
        if (!cursor) {
            QSqlQuery q = db.newQuery();
            q.setForwardOnly(true);
            if (StoreError e = db.exec(q, job.sql, job.params)) {
                end.error = e;
                return end;
            }
            cursor = std::make_unique<SqlCursor>(std::move(q));
        }
        QStringList fields = cursor->fields();
        const int columns = int(fields.size());
        QHash<QString, int> index;
        QList<bool> isDate;
        for (int i = 0; i < columns; ++i) {
            const QString& name = fields.at(i);
            // The first of two columns with one name is the one a look-up by name finds.
            if (!index.contains(name))
                index.insert(name, i);
            if (!index.contains(name.toLower()))
                index.insert(name.toLower(), i);
            isDate.append(job.dateFields.contains(name.toLower()));
        }
        StoreError calculationError;
        StreamRow streamRow(db, fields, index, calculationError);

        QList<RowTableModel::Row> chunk;
        // The rows of the group being read (grouped jobs only).
        QList<RowTableModel::Row> group;
        QString groupKey;
        QElapsedTimer sinceChunk;
        sinceChunk.start();
        bool first = true;
        auto handOn = [&]() {
            end.rows += chunk.size();
            const bool more = sink(RowChunk{fields, std::move(chunk)});
            chunk = {};
            first = false;
            sinceChunk.restart();
            return more;
        };
        auto closeGroup = [&]() {
            if (group.isEmpty())
                return;
            StreamRows rows(streamRow, group);
            job.grouping.calculate(rows);
            streamRow.m_row = nullptr;
            chunk.append(std::move(group));
            group = {};
        };
        const bool grouped = !job.grouping.field.isEmpty() && job.grouping.calculate;
        const int rowSize = columns + 4; // room for a few calculated values
        while (true) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                end.cancelled = true;
                break;
            }
            RowTableModel::Row row;
            row.reserve(rowSize);
            if (!cursor->next(row, isDate))
                break;
            if (job.calculate) {
                streamRow.m_row = &row;
                job.calculate(streamRow);
                streamRow.m_row = nullptr;
            }
            if (grouped) {
                streamRow.m_row = &row;
                QString key = streamRow.text(job.grouping.field);
                streamRow.m_row = nullptr;
                if (key != groupKey || group.isEmpty()) {
                    closeGroup();
                    groupKey = std::move(key);
                }
                group.append(std::move(row));
            } else {
                chunk.append(std::move(row));
            }
            const int rowLimit = first ? job.firstChunkRows : job.chunkRows;
            const int msLimit = first ? job.firstChunkMs : job.chunkMs;
            if ((chunk.size() >= rowLimit || (!chunk.isEmpty() && sinceChunk.elapsed() >= msLimit))
                && !handOn()) {
                end.cancelled = true;
                break;
            }
        }
        if (!end.cancelled) {
            end.error = cursor->error();
            if (grouped)
                closeGroup();
            if (!chunk.isEmpty() && !handOn())
                end.cancelled = true;
        }
        cursor.reset();
        if (!end.error)
            end.error = calculationError;
    }
    db.close();
    return end;
}

RowStreamEnd streamRows(const RowStreamJob& job, const RowSink& sink,
                        const std::atomic<bool>* cancel)
{
    return RowReader::run(job, sink, cancel);
}

QSet<QString> schemaDateFields()
{
    QSet<QString> fields;
    for (const Schema::Table& table : Schema::tables()) {
        for (const Schema::Column& column : table.columns) {
            if (column.type == Schema::Type::Date)
                fields.insert(column.name.toLower());
        }
    }
    return fields;
}

// ---------------------------------------------------------------------------------------------

namespace
{
constexpr int kChunksAhead = 2;
} // namespace

RowStream::RowStream(RowTableModel* model, QObject* parent) : QObject(parent), m_model(model) {}

RowStream::~RowStream()
{
    stopThread();
}

void RowStream::stopThread()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void RowStream::start(RowStreamJob job)
{
    stopThread();
    const quint64 run = ++m_run;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    m_rowsRead = 0;
    m_end = {};
    m_model->setRows({}, {});
    QPointer<RowStream> self(this);
    std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    // The reader stays at most a few chunks ahead of the window, so that the window takes
    // them one or two at a time between its other events and they are never held in bulk.
    auto inFlight = std::make_shared<QSemaphore>(kChunksAhead);
    m_thread = QThread::create([self, run, cancel, inFlight, job = std::move(job)]() {
        const RowSink sink = [&](RowChunk&& chunk) {
            while (!inFlight->tryAcquire(1, 20)) {
                if (cancel->load())
                    return false;
            }
            if (cancel->load()) {
                inFlight->release();
                return false;
            }
            // Packed here, so that the window only copies plain values.
            auto block = std::make_shared<RowBlock>(
                RowTableModel::pack(chunk.fields.size(), std::move(chunk.rows)));
            QMetaObject::invokeMethod(
                self, [self, run, inFlight, fields = std::move(chunk.fields), block]() {
                    inFlight->release();
                    if (self)
                        self->deliver(run, fields, std::move(*block));
                }, Qt::QueuedConnection);
            return true;
        };
        RowStreamEnd end = streamRows(job, sink, cancel.get());
        QMetaObject::invokeMethod(
            self, [self, run, end = std::move(end)]() mutable {
                if (self)
                    self->end(run, std::move(end));
            }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void RowStream::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void RowStream::deliver(quint64 run, const QStringList& fields, RowBlock&& rows)
{
    // Chunks of a run started over are dropped.
    if (run != m_run)
        return;
    if (m_cancel && m_cancel->load())
        return;
    if (fields.size() != m_model->fields().size())
        m_model->addFields(fields.mid(m_model->fields().size()));
    m_rowsRead += rows.rowCount();
    m_model->appendRows(std::move(rows));
    Q_EMIT rowsArrived(m_rowsRead);
}

void RowStream::end(quint64 run, RowStreamEnd end)
{
    if (run != m_run)
        return;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (m_cancel && m_cancel->load())
        end.cancelled = true;
    end.rows = m_rowsRead;
    m_end = std::move(end);
    m_running = false;
    Q_EMIT finished();
}
