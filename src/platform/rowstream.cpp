#include "rowstream.h"

#include "rowvalues.h"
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
#include <optional>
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
    if (i < 0 || size_t(i) >= m_rows->columns.size())
        return {};
    const ValueColumn& column = m_rows->columns[size_t(i)];
    return m_row < column.size() ? column.at(m_row, m_rows->texts) : QVariant();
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
    if (m_rows->columns.size() <= size_t(i))
        m_rows->columns.resize(size_t(i) + 1);
    m_rows->columns[size_t(i)].set(m_row, value, m_rows->texts);
}

void StreamRow::fail(const StoreError& error)
{
    if (!*m_error)
        *m_error = error;
}

// ---------------------------------------------------------------------------------------------

StreamRow& StreamRows::at(qsizetype i)
{
    m_row->m_row = m_first + i;
    return *m_row;
}

void StreamRows::keepFirst(qsizetype count)
{
    count = std::max<qsizetype>(count, 0);
    if (count < m_count) {
        ReadRows& rows = *m_row->m_rows;
        for (ValueColumn& column : rows.columns)
            column.erase(m_first + count, m_first + m_count);
        rows.count -= m_count - count;
        m_count = count;
    }
    m_row->m_row = -1;
}

// ---------------------------------------------------------------------------------------------

QVariant RowChunk::value(int row, int field) const
{
    if (!rows.m_data || field < 0 || size_t(field) >= rows.m_data->columns.size())
        return {};
    const ValueColumn& column = rows.m_data->columns[size_t(field)];
    return row < column.size() ? column.at(row, *texts) : QVariant();
}

QList<RowTableModel::Row> RowChunk::toRows() const
{
    QList<RowTableModel::Row> list;
    list.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        RowTableModel::Row row;
        for (int f = 0; f < fields.size(); ++f)
            row.append(value(r, f));
        list.append(std::move(row));
    }
    return list;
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
    // Appends the next row's values to the first columns of `rows` (dates of `isDate` columns
    // as QDate); false at the end or on a failure (error()).
    virtual bool next(ReadRows& rows, const QList<bool>& isDate) = 0;
    virtual StoreError error() const = 0;
    // The table of texts was replaced: ids kept from the one before are void.
    virtual void textsReplaced() {}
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
    bool next(ReadRows& rows, const QList<bool>& isDate) override
    {
        if (!m_q.next())
            return false;
        const int columns = m_record.count();
        for (int i = 0; i < columns; ++i)
            rows.columns[size_t(i)].append(isDate.at(i) ? dateValue(m_q.value(i)) : m_q.value(i),
                                           rows.texts);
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
    // `lookUpTexts`: each text is found among the texts of its column so far; else only the
    // one above it is compared.
    static std::unique_ptr<SqliteCursor> open(sqlite3* db, const QString& sql,
                                              const QVariantMap& params, bool lookUpTexts)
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
        if (lookUpTexts)
            cursor->m_ids.resize(cursor->m_last.size());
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

    bool next(ReadRows& rows, const QList<bool>& isDate) override
    {
        const int step = sqlite3_step(m_statement);
        if (step != SQLITE_ROW) {
            if (step != SQLITE_DONE)
                m_error = engineError(step);
            return false;
        }
        const int columns = sqlite3_column_count(m_statement);
        TextTable& texts = rows.texts;
        for (int i = 0; i < columns; ++i) {
            ValueColumn& column = rows.columns[size_t(i)];
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                column.appendWhole(sqlite3_column_int64(m_statement, i), texts);
                break;
            case SQLITE_FLOAT:
                column.appendReal(sqlite3_column_double(m_statement, i), texts);
                break;
            case SQLITE_NULL:
                column.append(QVariant(QMetaType::fromType<QString>()), texts);
                break;
            case SQLITE_BLOB:
                column.append(QVariant(QByteArray(
                                  static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                                  sqlite3_column_bytes(m_statement, i))),
                              texts);
                break;
            default: {
                const char* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
                const int bytes = sqlite3_column_bytes(m_statement, i);
                // A text like the one above it in its column (a document's number, date,
                // party) is not looked up again.
                Last& last = m_last[size_t(i)];
                const std::string_view view(text, size_t(bytes));
                if (!last.valid || last.bytes != view) {
                    last.valid = true;
                    last.bytes.assign(view); // in the room the last text had
                    if (isDate.at(i))
                        last.date = dateOf(text, bytes);
                    else
                        last.id = m_ids.empty() ? texts.appendNew(QString::fromUtf8(text, bytes))
                                                : m_ids[size_t(i)].idOf(view, texts);
                }
                if (!isDate.at(i))
                    column.appendText(last.id, texts);
                else if (last.date.isNull())
                    column.append(last.date, texts);
                else
                    column.appendDate(last.date.toDate(), texts);
                break;
            }
            }
        }
        return true;
    }

    StoreError error() const override { return m_error; }

    void textsReplaced() override
    {
        for (Last& last : m_last)
            last.valid = false;
    }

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

    // The last text of a column and its id in the run's texts, or its date.
    struct Last {
        bool valid = false;
        std::string bytes;
        quint32 id = 0;
        QVariant date;
    };

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::vector<Last> m_last;
    std::vector<Utf8TextIds> m_ids; // each column's, when texts are looked up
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
    // Each run's texts have ids of their own, which a model follows block by block.
    static std::atomic<quint64> runs{0};
    const quint64 run = ++runs;
    RowStreamEnd end;
    Database db(job.location);
    // Open before the query object is made: one made on a connection not yet open is Qt's null
    // query, which forgets that it reads forward only, and the server's driver then fetches
    // every row before the first is read instead of one at a time.
    if (StoreError e = db.tryOpen()) {
        end.error = e;
        return end;
    }
    for (const SqlStatement& first : job.before) {
        if (StoreError e = db.exec(first.sql, first.params)) {
            end.error = e;
            return end;
        }
    }
    {
        std::unique_ptr<Cursor> cursor;
        // The statements of the calculations: on the file the reading connection runs them
        // beside its open statement; the server's session reads its rows one at a time and
        // takes no other statement until the last is read, so they get a session of their own.
        std::optional<Database> calculations;
        Database* calculationDb = &db;
        if (sqlite3* handle = sqliteHandle(db))
            cursor = SqliteCursor::open(handle, job.sql, job.params, job.shareTexts);
        else if (job.calculate || job.grouping.calculate)
            calculationDb = &calculations.emplace(job.location);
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
        ReadRows read;
        read.columns.resize(size_t(columns));
        StreamRow streamRow(*calculationDb, fields, index, calculationError, read);

        // The texts of the run handed on so far.
        qsizetype textsHandedOn = 1;
        // Where the group being read begins (grouped jobs only); rows before it are complete.
        qsizetype groupStart = 0;
        QString groupKey;
        QElapsedTimer sinceChunk;
        sinceChunk.start();
        bool first = true;
        // Hands on the first `count` rows; the rest stay for the next chunk.
        auto handOn = [&](qsizetype count) {
            // Unshared, the rest move to a table of texts of their own.
            TextTable handed;
            TextTable& restTexts = job.shareTexts ? read.texts : handed;
            auto data = std::make_unique<RowBlockData>();
            data->columns.resize(size_t(fields.size()));
            read.columns.resize(size_t(fields.size()));
            for (size_t f = 0; f < read.columns.size(); ++f) {
                ValueColumn& column = read.columns[f];
                if (column.size() > count && job.shareTexts) {
                    data->columns[f].appendColumn(column, count, column.size() - count,
                                                  read.texts, nullptr);
                } else {
                    for (qsizetype r = count; r < column.size(); ++r)
                        data->columns[f].append(column.at(r, read.texts), restTexts);
                }
                if (column.size() > count)
                    column.truncate(count);
                else
                    column.appendMissing(count - column.size(), read.texts);
            }
            std::swap(data->columns, read.columns);
            if (!job.shareTexts) {
                std::swap(handed, read.texts);
                cursor->textsReplaced();
            }
            // Unshared, each chunk stands as a run of its own.
            const TextTable& texts = job.shareTexts ? read.texts : handed;
            const qsizetype firstNew = job.shareTexts ? textsHandedOn : 1;
            data->run = job.shareTexts ? run : ++runs;
            data->firstNewText = firstNew;
            data->newTexts = texts.textsFrom(firstNew);
            if (job.shareTexts)
                textsHandedOn = texts.size();
            RowChunk chunk{fields, RowBlock(), &texts};
            chunk.rows.m_data = std::move(data);
            chunk.rows.m_rows = int(count);
            read.count -= count;
            groupStart -= std::min(groupStart, count);
            end.rows += count;
            const bool more = sink(std::move(chunk));
            first = false;
            sinceChunk.restart();
            return more;
        };
        // Works out the group's rows up to `groupEnd` (a row after them may be read already).
        auto closeGroup = [&](qsizetype groupEnd) {
            if (groupEnd == groupStart)
                return;
            StreamRows rows(streamRow, groupStart, groupEnd - groupStart);
            job.grouping.calculate(rows);
            streamRow.m_row = -1;
            groupStart += rows.size();
        };
        const bool grouped = !job.grouping.field.isEmpty() && job.grouping.calculate;
        while (true) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                end.cancelled = true;
                break;
            }
            if (!cursor->next(read, isDate))
                break;
            const qsizetype row = read.count++;
            streamRow.m_row = row;
            if (job.calculate)
                job.calculate(streamRow);
            if (grouped) {
                QString key = streamRow.text(job.grouping.field);
                if (key != groupKey || row == groupStart) {
                    closeGroup(row);
                    groupKey = std::move(key);
                }
            }
            streamRow.m_row = -1;
            const qsizetype complete = grouped ? groupStart : read.count;
            const int rowLimit = first ? job.firstChunkRows : job.chunkRows;
            const int msLimit = first ? job.firstChunkMs : job.chunkMs;
            if ((complete >= rowLimit || (complete > 0 && sinceChunk.elapsed() >= msLimit))
                && !handOn(complete)) {
                end.cancelled = true;
                break;
            }
        }
        if (!end.cancelled) {
            end.error = cursor->error();
            if (grouped)
                closeGroup(read.count);
            if (read.count > 0 && !handOn(read.count))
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
            auto block = std::make_shared<RowBlock>(std::move(chunk.rows));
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
    const qsizetype count = rows.rowCount();
    // A model whose rows were replaced under the run cannot take its later rows.
    if (!m_model->appendRows(std::move(rows))) {
        cancel();
        return;
    }
    m_rowsRead += count;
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
