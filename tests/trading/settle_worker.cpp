// One of several processes that settle documents on the same store at the same time (see
// tst_settle_concurrency). Usage: settle_worker FOLDER WORKER DOCUMENTS (a working folder, or
// a database file)
//
// Worker W keeps to its own parties (customers WwC0..WwC2, suppliers WwS0..WwS2), adds one to
// three lines per document and settles each document, cycling through the four modes. It
// starts when a line arrives on standard input, so that all workers start together. Every
// question is answered Yes and the first number question takes its default. Standard output:
//   ADDED <lines>                        after all documents
//   SETTLED <mode> <number> <lines>      per settled document
//   FAILED <mode> <number>               per number drawn for a settlement that failed
#include "database.h"
#include "dialogs.h"
#include "document.h"
#include "numbering.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

namespace
{

class YesDialogs final : public Dialogs
{
public:
    void message(Kind, const QString& text, const QString&) override
    {
        QTextStream(stderr) << u"message: "_s << text << Qt::endl;
    }
    bool question(Kind, const QString& text, const QString&) override
    {
        QTextStream(stderr) << u"question (yes): "_s << text << Qt::endl;
        return true;
    }
    std::optional<QString> input(const QString& title, const QString&, const QString&) override
    {
        QTextStream(stderr) << u"input (default): "_s << title << Qt::endl;
        // Deliberate pacing: a user takes a moment to answer. The question is asked outside
        // the write lock, so meanwhile the other workers draw numbers and may start the head
        // themselves, which this worker must then continue instead of starting it again.
        QThread::msleep(100);
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << u"usage: settle_worker FOLDER WORKER DOCUMENTS"_s << Qt::endl;
        return 2;
    }
    YesDialogs dialogs;
    Dialogs::install(&dialogs);
    // Long enough that the workers wait for each other's short transactions.
    Database::setBusyTimeout(10000);
    Database db(args.at(1));
    if (StoreError e = db.tryOpen()) {
        QTextStream(stderr) << e.text << Qt::endl;
        return 1;
    }
    const int worker = args.at(2).toInt();
    const int documents = args.at(3).toInt();

    // Start together: the test writes a line to every worker once all of them are running.
    QTextStream(stdin).readLine();

    QTextStream out(stdout);
    Numbering numbering(db);
    int added = 0;
    for (int i = 0; i < documents; ++i) {
        // All workers start on the same mode, so they meet at its first number too.
        const TradingMode mode = Trading::allModes().at(i % 4);
        DocumentModel model(db, mode);
        const QString party =
            u"W%1%2%3"_s.arg(worker).arg(Trading::isSale(mode) ? u'C' : u'S').arg(i % 3);
        const StoreResult<QString> provisional = model.currentProvisionalNumber(party);
        if (!provisional.ok()) {
            QTextStream(stderr) << u"no provisional number: "_s << provisional.error.text
                                << Qt::endl;
            return 1;
        }
        QString number = provisional.value;
        const int lines = 1 + i % 3;
        for (int l = 0; l < lines;) {
            LineValues v;
            v.productCode = u"P%1"_s.arg(l);
            v.productName = v.productCode;
            v.quantity = 1 + l;
            v.price = 10;
            v.stockTracking = u"1"_s;
            const StoreResult<DocumentModel::AddedLine> a = model.addLine(number, party, v);
            if (!a.ok()) {
                QTextStream(stderr) << u"add failed: "_s << a.error.text << Qt::endl;
                continue;
            }
            number = a.value.documentNo;
            ++l;
            ++added;
        }
        for (int attempt = 0;; ++attempt) {
            if (attempt == 100) {
                QTextStream(stderr) << u"gave up settling "_s << number << Qt::endl;
                return 1;
            }
            const DocumentModel::Settled s =
                model.settle(number, {QDate(2026, 4, 1), 0, u"E01"_s}, numbering);
            if (s.settled) {
                out << u"SETTLED "_s << Trading::modeCode(mode) << u' ' << s.documentNo << u' '
                    << lines << Qt::endl;
                break;
            }
            if (s.documentNo != number)
                out << u"FAILED "_s << Trading::modeCode(mode) << u' ' << s.documentNo << Qt::endl;
        }
    }
    out << u"ADDED "_s << added << Qt::endl;
    return 0;
}
