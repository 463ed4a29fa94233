// Several processes settle documents on one store at the same time (the SQLite file, and the
// server with more workers and documents); afterwards the numbering and the documents must be
// whole.
#include "database.h"
#include "testfolder.h"
#include "teststore.h"
#include "tradingmode.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Starts one worker process per data row setting, all running the program at SETTLE_WORKER_PATH on
// one shared store, and releases them together by writing "go". It then reads each worker's stdout
// reports (ADDED, SETTLED, FAILED) and counts the dialog traces on its stderr. The store is then
// checked against the reports: line totals, no open or TEMP lines, headers and lines matched one
// to one, no header twice, and per-document line counts. For each mode, every number drawn,
// settled or failed, must run from 1 up without a gap, and the que column must hold the last one.
// The SQLite row always runs; the server row runs only when TestStore::service() is not empty.
class tst_SettleConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workersSettleTogether_data();
    void workersSettleTogether();
};

void tst_SettleConcurrency::workersSettleTogether_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("perWorker"); // documents each worker settles
    // Four workers of 50 documents each on the file store; the server row uses 8 workers of 200
    // each.
    QTest::newRow("sqlite") << false << 4 << 50;
    if (!TestStore::service().isEmpty())
        QTest::newRow("postgresql") << true << 8 << 200;
}

void tst_SettleConcurrency::workersSettleTogether()
{
    QFETCH(bool, server);
    QFETCH(int, workers);
    const int kWorkers = workers;
    QFETCH(int, perWorker);
    const int kDocuments = perWorker;

    TestFolder folder(server ? StoreLocation::Kind::Server : StoreLocation::Kind::File, false);
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(db.open());
    // Gives each worker three customers and three suppliers coded W<worker><C or S><k>; worker 2's
    // second supplier, for example, is W2S1. The name is the same as the code.
    for (int w = 0; w < kWorkers; ++w) {
        for (int k = 0; k < 3; ++k) {
            for (const QString& table : {u"customer"_s, u"supply"_s}) {
                const QString code =
                    u"W%1%2%3"_s.arg(w).arg(table == u"customer" ? u'C' : u'S').arg(k);
                QVERIFY(
                    db.run(u"INSERT INTO %1 (CUST_NO, CUST_NAME) VALUES (:pno, :pno)"_s.arg(table),
                           {{u":pno"_s, code}}));
            }
        }
    }

    // Every process is started before any is told to go, so that they begin settling as close
    // together as the writes allow.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < kWorkers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(SETTLE_WORKER_PATH),
                 {folder.path(), QString::number(w), QString::number(kDocuments)});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        processes.push_back(std::move(p));
    }
    for (auto& p : processes)
        p->write("go\n");
    for (auto& p : processes)
        QVERIFY(p->waitForBytesWritten(5000));

    int added = 0;
    int lockQuestions = 0;
    int firstNumberQuestions = 0;
    QHash<QString, int> settledLines;   // number -> lines reported
    QHash<QString, QStringList> byMode; // mode -> numbers drawn (settled and failed)
    QStringList failed;
    for (auto& p : processes) {
        // Each worker gets up to ten minutes (600000 ms), and must exit normally with code 0;
        // otherwise its stderr is shown.
        QVERIFY(p->waitForFinished(600000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err));
        // The lock-question and first-number prompt counts are only printed by qInfo below, never
        // compared.
        lockQuestions += err.count(u"question (yes): Table locked"_s);
        firstNumberQuestions += err.count(u"input (default)"_s);
        const QStringList lines =
            QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // Lines read "ADDED <lines>", "SETTLED <mode> <number> <lines>" or "FAILED <mode>
            // <number>". Both settled and failed numbers go to byMode, because a failed settlement
            // still uses up its number.
            const QStringList w = line.split(u' ');
            if (w[0] == u"ADDED") {
                added += w[1].toInt();
            } else if (w[0] == u"SETTLED") {
                QVERIFY2(!settledLines.contains(w[2]), qPrintable(u"twice: "_s + w[2]));
                settledLines.insert(w[2], w[3].toInt());
                byMode[w[1]] << w[2];
            } else if (w[0] == u"FAILED") {
                failed << w[2];
                byMode[w[1]] << w[2];
            }
        }
    }
    qInfo("%d lines, %lld documents, %lld failed settlements, %d lock questions, "
          "%d first-number questions",
          added, qsizetype(settledLines.size()), qsizetype(failed.size()), lockQuestions,
          firstNumberQuestions);
    // With the SQLite row, 4 x 50 = 200 distinct numbers must have been reported settled.
    QCOMPARE(settledLines.size(), kWorkers * kDocuments);

    // Every line belongs to exactly one settled document, which has its header.
    QVERIFY(db.open());
    // Every line that a worker added is still in instock or outstock: none was lost or duplicated.
    QCOMPARE(db.value(u"SELECT (SELECT COUNT(*) FROM instock) + (SELECT COUNT(*) FROM outstock)"_s)
                 .toInt(),
             added);
    // No line is left open (fg_clear other than '0') or still under a provisional TEMP number.
    QCOMPARE(db.value(u"SELECT COUNT(*) FROM (SELECT bill_no, fg_clear FROM instock UNION ALL "
                      "SELECT bill_no, fg_clear FROM outstock) AS lines "
                      "WHERE fg_clear <> '0' OR bill_no LIKE 'TEMP%'"_s)
                 .toInt(),
             0);
    // Purchase lines in instock pair with g_buy, and sale lines in outstock with g_sale. Each
    // check runs in both directions, plus a check for a header that appears twice.
    for (const QString& table : {u"instock"_s, u"outstock"_s}) {
        const QString header = table == u"instock" ? u"g_buy"_s : u"g_sale"_s;
        QCOMPARE(db.value(u"SELECT COUNT(*) FROM %1 l WHERE NOT EXISTS "
                          "(SELECT 1 FROM %2 h WHERE h.bill_no = l.bill_no)"_s.arg(table, header))
                     .toInt(),
                 0);
        QCOMPARE(db.value(u"SELECT COUNT(*) FROM %2 h WHERE NOT EXISTS "
                          "(SELECT 1 FROM %1 l WHERE l.bill_no = h.bill_no)"_s.arg(table, header))
                     .toInt(),
                 0);
        QCOMPARE(
            db.value(u"SELECT COUNT(*) - COUNT(DISTINCT bill_no) FROM %1"_s.arg(header)).toInt(),
            0);
    }
    QSqlQuery q = db.newQuery();
    // Per bill_no, the number of stored lines must equal what the worker reported. A number that
    // no worker reported gives -1 and fails, and the final count rules out extra documents.
    QVERIFY(!db.exec(q, u"SELECT bill_no, COUNT(*) FROM instock GROUP BY bill_no UNION ALL "
                        "SELECT bill_no, COUNT(*) FROM outstock GROUP BY bill_no"_s));
    int documents = 0;
    while (q.next()) {
        ++documents;
        QCOMPARE(q.value(1).toInt(), settledLines.value(q.value(0).toString(), -1));
    }
    q.finish();
    QCOMPARE(documents, settledLines.size());

    // Per mode: no number twice, and no gap that a failed settlement does not explain.
    for (TradingMode mode : Trading::allModes()) {
        const QString code = Trading::modeCode(mode);
        const QString prefix =
            db.value(u"SELECT %1 FROM farmsys"_s.arg(Trading::prefixSetting(mode))).toString();
        QStringList numbers = byMode.value(code);
        // Every mode must have drawn at least one number, so the workers are expected to cover all
        // modes.
        QVERIFY(!numbers.isEmpty());
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < numbers.size(); ++i) {
            QCOMPARE(numbers[i].size(), 11);
            QCOMPARE(numbers[i].left(5), prefix + code);
            QCOMPARE(numbers[i].mid(5).toInt(), i + 1);
        }
        QCOMPARE(db.value(u"SELECT %1 FROM que"_s.arg(Trading::queColumn(mode))).toString(),
                 numbers.last());
    }
    if (!db.isServer())
        QCOMPARE(db.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

QTEST_GUILESS_MAIN(tst_SettleConcurrency)
#include "tst_settle_concurrency.moc"
