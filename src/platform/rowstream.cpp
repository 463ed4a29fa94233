#include "rowstream.h"

#include "schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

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
        QSqlQuery q = db.newQuery();
        q.setForwardOnly(true);
        if (StoreError e = db.exec(q, job.sql, job.params)) {
            end.error = e;
            return end;
        }
        const QSqlRecord record = q.record();
        const int columns = record.count();
        QStringList fields;
        QHash<QString, int> index;
        QList<bool> isDate;
        for (int i = 0; i < columns; ++i) {
            const QString name = record.fieldName(i);
            fields.append(name);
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
        while (q.next()) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                end.cancelled = true;
                break;
            }
            RowTableModel::Row row;
            row.reserve(fields.size());
            for (int i = 0; i < columns; ++i) {
                QVariant value = q.value(i);
                if (isDate.at(i) && !value.isNull() && value.typeId() != QMetaType::QDate) {
                    // Dates are stored as yyyy-MM-dd; anything after the day is ignored.
                    const QDate date =
                        QDate::fromString(value.toString().left(10), Qt::ISODate);
                    value = date.isValid() ? QVariant(date)
                                           : QVariant(QMetaType::fromType<QDate>());
                }
                row.append(std::move(value));
            }
            if (job.calculate) {
                streamRow.m_row = &row;
                job.calculate(streamRow);
                streamRow.m_row = nullptr;
            }
            chunk.append(std::move(row));
            const int rowLimit = first ? job.firstChunkRows : job.chunkRows;
            const int msLimit = first ? job.firstChunkMs : job.chunkMs;
            if ((chunk.size() >= rowLimit || sinceChunk.elapsed() >= msLimit) && !handOn()) {
                end.cancelled = true;
                break;
            }
        }
        if (!end.cancelled) {
            if (q.lastError().isValid())
                end.error = StoreError::fromSql(q.lastError());
            if (!chunk.isEmpty() && !handOn())
                end.cancelled = true;
        }
        q.finish();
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
    m_thread = QThread::create([self, run, cancel, job = std::move(job)]() {
        const RowSink sink = [&](RowChunk&& chunk) {
            if (cancel->load())
                return false;
            QMetaObject::invokeMethod(
                self, [self, run, chunk = std::move(chunk)]() mutable {
                    if (self)
                        self->deliver(run, std::move(chunk));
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

void RowStream::deliver(quint64 run, RowChunk chunk)
{
    // Chunks of a run started over are dropped.
    if (run != m_run)
        return;
    if (m_cancel && m_cancel->load())
        return;
    if (chunk.fields.size() != m_model->fields().size())
        m_model->addFields(chunk.fields.mid(m_model->fields().size()));
    m_rowsRead += chunk.rows.size();
    m_model->appendRows(std::move(chunk.rows));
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
