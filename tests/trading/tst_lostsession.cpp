// The trading units of work on the server when the workstation's session is ended under them
// (as an administrator's pg_terminate_backend, a restart or the network would): each unit
// either completes or leaves nothing of itself; and two workstations starting one party's
// document at once.
#include "database.h"
#include "document.h"
#include "numbering.h"
#include "scripteddialogs.h"
#include "sharedhandlers.h"
#include "testfolder.h"
#include "teststore.h"

#include <QScopeGuard>
#include <QtTest/QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

const QString kLostSentence = u"การเชื่อมต่อกับฐานข้อมูลขาดหาย"_s;
const QString kLockSentence = u"USER อื่น กำลัง  LOCK"_s;
constexpr TradingMode kMode = TradingMode::SaleFlatRate;

LineValues lineOf(const QString& product)
{
    LineValues v;
    v.productCode = product;
    v.productName = product;
    v.productClass = u"1"_s;
    v.productKind = u"1"_s;
    v.quantity = 2;
    v.price = 10;
    v.stockTracking = u"1"_s;
    return v;
}

// Ends the session of `target` just before its statement number `at` (0 the first) is sent,
// once; counts the statements sent on it.
class SessionEnder
{
public:
    SessionEnder(Database& target, int at) : m_target(target), m_at(at)
    {
        Database::setStatementObserver([this](Database& db, const QString& sql) {
            if (&db != &m_target)
                return;
            if (m_sent++ == m_at) {
                endedInTransaction = db.inTransaction();
                endedAt = sql;
                error = TestStore::endSession(db);
            }
        });
    }
    ~SessionEnder() { Database::setStatementObserver({}); }
    int sent() const { return m_sent; }

    bool endedInTransaction = false;
    QString endedAt;
    QString error;

private:
    Database& m_target;
    int m_at;
    int m_sent = 0;
};

} // namespace

class tst_LostSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lineSave();
    void settlement();
    void partyRace();

private:
    QVariant value(const QString& sql) { return m_other->value(sql); }
    // Runs `unit` with the session ended before each of its statements in turn, and before the
    // unit while idle; `check` gets whether the unit succeeded and whether the session was
    // ended inside a transaction, and verifies the store.
    void endEverywhere(const std::function<bool()>& unit,
                       const std::function<void(bool succeeded)>& check);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Database> m_db;    // the workstation whose session is ended
    std::unique_ptr<Database> m_other; // another workstation, which looks at the store
};

void tst_LostSession::init()
{
    if (TestStore::service().isEmpty())
        QSKIP("No test server (AGRO_TEST_SERVICE); ctest starts one.");
    Database::setBusyTimeout(200);
    m_folder = std::make_unique<TestFolder>(StoreLocation::Kind::Server, false);
    QVERIFY(m_folder->isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_db = std::make_unique<Database>();
    m_other = std::make_unique<Database>();
    QVERIFY(m_other->run(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES ('C1', 'C1')"_s));
    QVERIFY(m_other->run(u"UPDATE farmsys SET PREFIX1 = 'SA00'"_s));
    QVERIFY(m_db->open());
}

void tst_LostSession::cleanup()
{
    m_db.reset();
    m_other.reset();
    m_dialogs.reset();
    m_folder.reset();
}

void tst_LostSession::endEverywhere(const std::function<bool()>& unit,
                                    const std::function<void(bool succeeded)>& check)
{
    int statements = 0;
    {
        SessionEnder count(*m_db, -1);
        QVERIFY(unit());
        statements = count.sent();
    }
    QVERIFY(statements > 2);
    // -1: ended while idle, before the unit; the unit then runs on a new session.
    for (int at = -1; at < statements; ++at) {
        m_dialogs->clear();
        bool succeeded = false;
        bool inTransaction = false;
        if (at < 0) {
            QCOMPARE(TestStore::endSession(*m_db), QString());
            succeeded = unit();
            QVERIFY(succeeded);
            QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
        } else {
            SessionEnder ender(*m_db, at);
            succeeded = unit();
            QCOMPARE(ender.error, QString());
            inTransaction = ender.endedInTransaction;
            // A statement of a transaction whose session went does not run on another one.
            QVERIFY2(!(inTransaction && succeeded), qPrintable(ender.endedAt));
            // Whatever failed said that the connection was lost, never that a user locks.
            for (const QString& text : m_dialogs->texts())
                QVERIFY2(!text.contains(kLockSentence), qPrintable(text));
            if (!succeeded)
                QVERIFY2(m_dialogs->texts().join(u'|').contains(kLostSentence),
                         qPrintable(ender.endedAt + u": "_s + m_dialogs->texts().join(u'|')));
        }
        check(succeeded);
        if (QTest::currentTestFailed()) {
            qWarning("session ended before statement %d", at);
            return;
        }
    }
}

void tst_LostSession::lineSave()
{
    DocumentModel model(*m_db, kMode);
    const QString number = model.currentProvisionalNumber(u"C1"_s).value;
    int lines = 0;
    endEverywhere(
        [&] {
            // As the entry screen saves a line: a lost connection asks whether to try again.
            return runUnit([&]() -> StoreError {
                const StoreResult<DocumentModel::AddedLine> added =
                    model.addLine(number, u"C1"_s, lineOf(u"P%1"_s.arg(lines)));
                if (added.ok() && added.value.lineId > 0 && added.value.documentNo == number)
                    ++lines;
                return added.error;
            });
        },
        [&](bool) {
            // Every line reported saved is stored, under the party's one number; no other.
            QCOMPARE(value(u"SELECT COUNT(*) FROM outstock"_s).toInt(), lines);
            QCOMPARE(value(u"SELECT COUNT(DISTINCT bill_no) FROM outstock"_s).toInt(), 1);
        });
}

void tst_LostSession::settlement()
{
    DocumentModel model(*m_db, kMode);
    DocumentModel elsewhere(*m_other, kMode);
    Numbering numbering(*m_db);
    // The head's first number is in place, so that no question is asked.
    QCOMPARE(Numbering(*m_other).drawDocumentNumber(kMode, u"000001"_s).number, u"SA001000001"_s);
    QStringList settled;
    QString open;
    endEverywhere(
        [&] {
            if (open.isEmpty()) {
                open = elsewhere.currentProvisionalNumber(u"C1"_s).value;
                for (const QString& p : {u"P"_s, u"Q"_s}) {
                    if (elsewhere.addLine(open, u"C1"_s, lineOf(p)).error)
                        return false;
                }
            }
            const auto s = model.settle(open, {QDate(2026, 5, 1), 0, u"E01"_s}, numbering);
            if (s.settled) {
                settled << s.documentNo;
                open.clear();
            }
            return s.settled;
        },
        [&](bool) {
            // Each settled document is whole: its header and its two lines; the open one is
            // whole too: two open lines under its provisional number and no header.
            QCOMPARE(value(u"SELECT COUNT(*) FROM g_sale"_s).toInt(), settled.size());
            for (const QString& number : settled) {
                const QVariantMap p{{u":pbill_no"_s, number}};
                QCOMPARE(m_other->value(u"SELECT COUNT(*) FROM g_sale WHERE bill_no = :pbill_no"_s,
                                        p)
                             .toInt(),
                         1);
                QCOMPARE(m_other->value(u"SELECT COUNT(*) FROM outstock WHERE bill_no = :pbill_no "
                                        "AND fg_clear = '0'"_s,
                                        p)
                             .toInt(),
                         2);
            }
            QCOMPARE(value(u"SELECT COUNT(*) FROM outstock WHERE fg_clear = '1'"_s).toInt(),
                     open.isEmpty() ? 0 : 2);
            if (!open.isEmpty())
                QCOMPARE(elsewhere.currentProvisionalNumber(u"C1"_s).value, open);
            // No number was given twice.
            QCOMPARE(value(u"SELECT COUNT(DISTINCT bill_no) FROM g_sale"_s).toInt(),
                     settled.size());
        });

    // Lost inside the settlement, then tried again: the same document settles whole.
    const QString number = elsewhere.currentProvisionalNumber(u"C1"_s).value;
    QVERIFY(!elsewhere.addLine(number, u"C1"_s, lineOf(u"P"_s)).error);
    m_dialogs->clear();
    m_dialogs->answer({true});
    Database::setStatementObserver([&](Database& db, const QString& sql) {
        if (&db == m_db.get() && sql.startsWith(u"INSERT INTO g_sale"_s)) {
            Database::setStatementObserver({});
            QCOMPARE(TestStore::endSession(db), QString());
        }
    });
    const auto guard = qScopeGuard([] { Database::setStatementObserver({}); });
    const auto s = model.settle(number, {QDate(2026, 5, 1), 0, u"E01"_s}, numbering);
    QVERIFY(s.settled);
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(m_dialogs->shown[0].question);
    QVERIFY2(m_dialogs->shown[0].text.startsWith(kLostSentence), qPrintable(m_dialogs->lastText()));
    QCOMPARE(m_other->value(u"SELECT COUNT(*) FROM outstock WHERE bill_no = :pbill_no"_s,
                            {{u":pbill_no"_s, s.documentNo}})
                 .toInt(),
             1);
}

void tst_LostSession::partyRace()
{
    // Two workstations add the first line of one party at the same moment, each with a
    // provisional number of its own in hand.
    DocumentModel first(*m_db, kMode);
    DocumentModel second(*m_other, kMode);
    first.setProvisionalSource([] { return 11u; });
    second.setProvisionalSource([] { return 22u; });
    StoreResult<DocumentModel::AddedLine> meanwhile;
    bool raced = false;
    Database::setStatementObserver([&](Database& db, const QString& sql) {
        // The second adds its line while the first is about to insert its own.
        if (&db == m_db.get() && !raced && sql.startsWith(u"INSERT"_s)) {
            raced = true;
            meanwhile = second.addLine(u"TEMP22"_s, u"C1"_s, lineOf(u"Q"_s));
        }
    });
    const auto guard = qScopeGuard([] { Database::setStatementObserver({}); });
    const auto added = first.addLine(u"TEMP11"_s, u"C1"_s, lineOf(u"P"_s));
    Database::setStatementObserver({});
    QVERIFY(raced);
    QVERIFY(added.ok());
    QCOMPARE(added.value.documentNo, u"TEMP11"_s);
    // The second waited for the party while the first held it, and gave up as on a lock.
    QCOMPARE(meanwhile.error.code, StoreCode::RecordLocked);
    // Tried again, it joins the party's one document.
    const auto again = second.addLine(u"TEMP22"_s, u"C1"_s, lineOf(u"Q"_s));
    QVERIFY(again.ok());
    QCOMPARE(again.value.documentNo, u"TEMP11"_s);
    QCOMPARE(value(u"SELECT COUNT(DISTINCT bill_no) FROM outstock"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM outstock"_s).toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_LostSession)
#include "tst_lostsession.moc"
