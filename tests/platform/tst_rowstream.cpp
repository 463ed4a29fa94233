#include "database.h"
#include "rowstream.h"
#include "rowtablemodel.h"
#include "streamwait.h"
#include "testfolder.h"
#include "teststore.h"

#include <QDate>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest/QTest>

#include <atomic>

using namespace Qt::StringLiterals;

// Reading rows on a thread of its own into the grid's model, chunk by chunk, on both stores.
class tst_RowStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { TestStore::addRows(); }
    void init() { TestStore::useRow(); }
    void rowsArriveInChunks();
    void failureAndStop();
    void cancelMidway();
    void valuesAsQtSqlReadsThem_data();
    void valuesAsQtSqlReadsThem();
    void groupsCalculatedWhole_data();
    void groupsCalculatedWhole();
    void modelChangedMidRun();
};

namespace {

// A run's texts in one table (as a window's model gets them) or in one table per chunk (as an
// export reads them).
void textsSharedOrNot()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("texts of the run") << true;
    QTest::newRow("texts of each chunk") << false;
}

// Seven death records, dated 1 to 7 May 2026, quantity n for the n-th.
bool addRecords(Database& db)
{
    for (int n = 1; n <= 7; ++n) {
        if (db.exec(u"insert into dead (accessory_no, dead_date, dead_qty) "
                    "values (:pno, :pdate, :pqty)"_s,
                    {{u":pno"_s, u"A%1"_s.arg(n)},
                     {u":pdate"_s, QDate(2026, 5, n)},
                     {u":pqty"_s, double(n)}}))
            return false;
    }
    return true;
}

RowStreamJob recordsJob(const TestFolder& folder)
{
    RowStreamJob job;
    job.location = folder.location();
    job.sql = u"select accessory_no, dead_date, dead_qty from dead "
              "where dead_qty >= :pmin order by dead_id"_s;
    job.params = {{u":pmin"_s, 1.0}};
    job.dateFields = schemaDateFields();
    // Small chunks, so that seven rows come in three: 2, then 3, then the last 2.
    job.firstChunkRows = 2;
    job.chunkRows = 3;
    job.firstChunkMs = job.chunkMs = 60000;
    job.calculate = [](StreamRow& row) { row.set(u"m_double"_s, row.value(u"DEAD_QTY"_s).toDouble() * 2); };
    return job;
}

QStringList texts(const RowTableModel& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << u"%1 %2 %3"_s.arg(model.text(i, u"accessory_no"_s),
                                  model.value(i, u"dead_date"_s).toDate().toString(Qt::ISODate),
                                  model.text(i, u"m_double"_s));
    return out;
}

} // namespace

void tst_RowStream::rowsArriveInChunks()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        QVERIFY(addRecords(db));
    }
    RowTableModel model({{u"accessory_no"_s, u"code"_s}, {u"m_double"_s, u"twice"_s}});
    RowStream stream(&model, &model);
    QSignalSpy arrived(&stream, &RowStream::rowsArrived);
    QSignalSpy finished(&stream, &RowStream::finished);
    stream.start(recordsJob(folder));
    QVERIFY(stream.isRunning());
    QVERIFY(waitForStreams(&model));
    QVERIFY(!stream.isRunning());
    QCOMPARE(finished.size(), 1);
    QList<qsizetype> totals;
    for (const QList<QVariant>& signal : std::as_const(arrived))
        totals << signal.at(0).value<qsizetype>();
    QCOMPARE(totals, (QList<qsizetype>{2, 5, 7}));
    const QStringList expected = {u"A1 2026-05-01 2"_s, u"A2 2026-05-02 4"_s, u"A3 2026-05-03 6"_s,
                                  u"A4 2026-05-04 8"_s, u"A5 2026-05-05 10"_s, u"A6 2026-05-06 12"_s,
                                  u"A7 2026-05-07 14"_s};
    QCOMPARE(texts(model), expected);
    // Dates arrive as dates on both stores; the calculated field joins the field list.
    QCOMPARE(model.value(0, u"dead_date"_s).typeId(), QMetaType::QDate);
    QCOMPARE(model.fields().last(), u"m_double"_s);
    QCOMPARE(model.data(model.index(6, 1)).toString(), u"14"_s);
    QVERIFY(!stream.lastEnd().error);
    QVERIFY(!stream.lastEnd().cancelled);
    QCOMPARE(stream.lastEnd().rows, 7);

    // Without a window: the same rows, chunk by chunk, to a callback.
    RowTableModel headless({});
    const RowStreamEnd end = streamRows(recordsJob(folder), [&](RowChunk&& chunk) {
        if (headless.fields().isEmpty())
            headless.setRows(chunk.fields, {});
        headless.appendRows(chunk.toRows());
        return true;
    });
    QVERIFY(!end.error);
    QCOMPARE(end.rows, 7);
    QCOMPARE(texts(headless), expected);
}

void tst_RowStream::failureAndStop()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        QVERIFY(addRecords(db));
    }
    // A statement that fails ends the run with its error and no rows.
    RowTableModel model({{u"accessory_no"_s, u"code"_s}});
    RowStream stream(&model, &model);
    RowStreamJob bad = recordsJob(folder);
    bad.sql = u"select no_such_column from dead"_s;
    stream.start(bad);
    QVERIFY(waitForStreams(&model));
    QVERIFY(stream.lastEnd().error);
    QCOMPARE(model.rowCount(), 0);

    // A sink that says stop ends the headless run after that chunk.
    qsizetype received = 0;
    const RowStreamEnd end = streamRows(recordsJob(folder), [&](RowChunk&& chunk) {
        received += chunk.rowCount();
        return false;
    });
    QVERIFY(end.cancelled);
    QCOMPARE(received, 2);

    // A calculation's failure is handed back with the rows read.
    RowStreamJob failing = recordsJob(folder);
    failing.calculate = [](StreamRow& row) {
        if (row.text(u"accessory_no"_s) == u"A3"_s)
            row.fail(StoreError::message(u"no figures for A3"_s));
    };
    stream.start(failing);
    QVERIFY(waitForStreams(&model));
    QCOMPARE(stream.lastEnd().error.text, u"no figures for A3"_s);
    QCOMPARE(model.rowCount(), 7);
}

void tst_RowStream::cancelMidway()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        QVERIFY(addRecords(db));
    }
    RowTableModel model({{u"accessory_no"_s, u"code"_s}, {u"m_double"_s, u"twice"_s}});
    QTableView view;
    view.setModel(&model);
    RowStream stream(&model, &model);

    // The third row waits until the cancel has been asked for; the first chunk (two rows) is
    // on the grid by then.
    std::atomic<bool> cancelled{false};
    RowStreamJob job = recordsJob(folder);
    const RowCalculation twice = job.calculate;
    job.calculate = [&cancelled, twice](StreamRow& row) {
        if (row.text(u"accessory_no"_s) == u"A3"_s) {
            while (!cancelled.load())
                QThread::msleep(1);
        }
        twice(row);
    };
    QSignalSpy arrived(&stream, &RowStream::rowsArrived);
    stream.start(job);
    QVERIFY(arrived.wait(10000));
    stream.cancel();
    cancelled = true;
    QVERIFY(waitForStreams(&model));
    QVERIFY(stream.lastEnd().cancelled);
    QVERIFY(!stream.lastEnd().error);
    QCOMPARE(texts(model), (QStringList{u"A1 2026-05-01 2"_s, u"A2 2026-05-02 4"_s}));
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.model()->data(view.model()->index(1, 0)).toString(), u"A2"_s);

    // The grid stays usable: the next run reads every row.
    stream.start(recordsJob(folder));
    QVERIFY(waitForStreams(&model));
    QVERIFY(!stream.lastEnd().cancelled);
    QCOMPARE(model.rowCount(), 7);
}

void tst_RowStream::valuesAsQtSqlReadsThem_data()
{
    textsSharedOrNot();
}

void tst_RowStream::valuesAsQtSqlReadsThem()
{
    // On a SQLite folder the stream reads through the engine itself; the server's values come
    // through Qt SQL anyway (and its date columns take no text that is not a date).
    if (TestStore::isServer())
        QSKIP("the stream reads the server through Qt SQL");
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // Texts (empty and missing), whole and floating-point numbers, dates with and without a
    // time, a date that is none, and a column of mixed types.
    const QList<QVariantMap> records = {
        {{u":pno"_s, u"A1"_s}, {u":pdate"_s, u"2026-05-01"_s}, {u":pqty"_s, 1.5}},
        {{u":pno"_s, u""_s}, {u":pdate"_s, u"2026-05-02 10:30:00"_s}, {u":pqty"_s, 2.0}},
        {{u":pno"_s, QVariant(QMetaType::fromType<QString>())},
         {u":pdate"_s, QVariant(QMetaType::fromType<QString>())},
         {u":pqty"_s, QVariant(QMetaType::fromType<double>())}},
        {{u":pno"_s, u"ข้าว"_s}, {u":pdate"_s, u"31/12/2026"_s}, {u":pqty"_s, -0.1}},
    };
    for (const QVariantMap& r : records)
        QVERIFY(!db.exec(u"insert into dead (accessory_no, dead_date, dead_qty) "
                         "values (:pno, :pdate, :pqty)"_s,
                         r));
    RowStreamJob job;
    job.location = folder.location();
    // A text the same on every row ("steady") goes on across the chunks.
    job.sql = u"select dead_id, accessory_no, 'คงที่' as steady, dead_date, dead_qty, "
              "dead_qty * 2 as twice, "
              "case when dead_id % 2 = 1 then dead_qty else accessory_no end as mixed "
              "from dead where dead_id >= :pfirst order by dead_id"_s;
    job.params = {{u":pfirst"_s, 1}};
    job.dateFields = schemaDateFields();
    // Blocks of one and two rows: a text's id given in one block is read in the next.
    job.firstChunkRows = 1;
    job.chunkRows = 2;
    QFETCH(bool, shared);
    job.shareTexts = shared;

    // What Qt SQL reads, the dates made dates as a stream makes them.
    QList<QVariantMap> expected;
    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, job.sql, job.params));
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.record().count(); ++i) {
            QVariant value = q.value(i);
            if (q.record().fieldName(i).compare(u"dead_date"_s, Qt::CaseInsensitive) == 0
                && !value.isNull() && value.typeId() != QMetaType::QDate) {
                const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
                value = date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
            }
            row.insert(q.record().fieldName(i), value);
        }
        expected.append(row);
    }
    q.finish();
    QCOMPARE(expected.size(), records.size());

    RowTableModel model({});
    const RowStreamEnd end = streamRows(job, [&](RowChunk&& chunk) {
        if (model.fields().isEmpty())
            model.setRows(chunk.fields, {});
        return model.appendRows(std::move(chunk.rows));
    });
    QVERIFY(!end.error);
    QCOMPARE(model.rowCount(), expected.size());
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariantMap got = model.rowMap(r);
        QCOMPARE(got.keys(), expected.at(r).keys());
        for (auto it = got.cbegin(); it != got.cend(); ++it) {
            const QVariant& want = expected.at(r).value(it.key());
            const QByteArray where = u"row %1, %2"_s.arg(r).arg(it.key()).toUtf8();
            QVERIFY2(it->metaType() == want.metaType(), where);
            QVERIFY2(it->isNull() == want.isNull(), where);
            QVERIFY2(*it == want, where);
        }
    }
}

void tst_RowStream::groupsCalculatedWhole_data()
{
    textsSharedOrNot();
}

void tst_RowStream::groupsCalculatedWhole()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        for (const QString& code : {u"A"_s, u"A"_s, u"B"_s, u"B"_s, u"B"_s, u"C"_s})
            QVERIFY(!db.exec(u"insert into dead (accessory_no, dead_qty) values (:pno, 1)"_s,
                             {{u":pno"_s, code}}));
    }
    // Chunks of one row: a group is still calculated once all of its rows are read.
    RowStreamJob job;
    job.location = folder.location();
    job.sql = u"select accessory_no from dead order by dead_id"_s;
    job.firstChunkRows = job.chunkRows = 1;
    job.grouping.field = u"ACCESSORY_NO"_s;
    QFETCH(bool, shared);
    job.shareTexts = shared;
    job.grouping.calculate = [](StreamRows& rows) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows.at(i).set(u"m_group"_s, u"%1 of %2"_s.arg(i + 1).arg(rows.size()));
    };
    QStringList got;
    const RowStreamEnd end = streamRows(job, [&](RowChunk&& chunk) {
        for (int r = 0; r < chunk.rowCount(); ++r)
            got << chunk.value(r, 0).toString() + u' ' + chunk.value(r, 1).toString();
        return true;
    });
    QVERIFY(!end.error);
    QCOMPARE(got, (QStringList{u"A 1 of 2"_s, u"A 2 of 2"_s, u"B 1 of 3"_s, u"B 2 of 3"_s,
                               u"B 3 of 3"_s, u"C 1 of 1"_s}));
}

void tst_RowStream::modelChangedMidRun()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        QVERIFY(addRecords(db));
    }
    // Rows of the model's own between a run's blocks (chunks of 2, 3 and 2 rows): the run's
    // later texts still read as read, one the model holds already ("A4") among them.
    RowTableModel model({});
    const RowStreamEnd end = streamRows(recordsJob(folder), [&](RowChunk&& chunk) {
        const bool first = model.fields().isEmpty();
        if (first)
            model.setRows(chunk.fields, {});
        const bool taken = model.appendRows(std::move(chunk.rows));
        if (first)
            model.appendRows({{u"X1"_s, QDate(2026, 6, 1), 1.0, 0.0}, {u"A4"_s}});
        return taken;
    });
    QVERIFY(!end.error);
    QCOMPARE(texts(model), (QStringList{u"A1 2026-05-01 2"_s, u"A2 2026-05-02 4"_s,
                                        u"X1 2026-06-01 0"_s, u"A4  "_s, u"A3 2026-05-03 6"_s,
                                        u"A4 2026-05-04 8"_s, u"A5 2026-05-05 10"_s,
                                        u"A6 2026-05-06 12"_s, u"A7 2026-05-07 14"_s}));

    // A model emptied under a run cannot take the run's later rows: the run stops there, and
    // the next one reads every row.
    RowTableModel grid({{u"accessory_no"_s, u"code"_s}});
    RowStream stream(&grid, &grid);
    QObject::connect(&stream, &RowStream::rowsArrived, &grid, [&grid](qsizetype total) {
        if (total == 2)
            grid.setRows(grid.fields(), {});
    });
    stream.start(recordsJob(folder));
    QVERIFY(waitForStreams(&grid));
    QVERIFY(stream.lastEnd().cancelled);
    QCOMPARE(grid.rowCount(), 0);
    QObject::disconnect(&stream, &RowStream::rowsArrived, &grid, nullptr);
    stream.start(recordsJob(folder));
    QVERIFY(waitForStreams(&grid));
    QVERIFY(!stream.lastEnd().cancelled);
    QCOMPARE(texts(grid).last(), u"A7 2026-05-07 14"_s);
}

QTEST_MAIN(tst_RowStream)
#include "tst_rowstream.moc"
