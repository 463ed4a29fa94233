// bench_home: the home screen's figures and one project's results over a large history.
//
//   bench_home [--lines N] [--small-lines N] [--products N] [--dir DIR]
//
// Makes two working folders (in DIR, or temporary ones removed afterwards; kept and reused when
// DIR has them): the large history of N purchase and sale lines over two years with their
// document headers (historydata.h) and a small one of --small-lines lines at the large one's
// lines a day. Both get the farm's side: 40 open projects, a reorder level on one product in
// twenty-five and vaccination records. Then, on each, times (median of 5 after a warm-up):
// - every figure of the home screen on the history's last day (HomeFiguresReader::read, what
//   the home screen reads on its thread after login), and the same day's figures shown in a
//   main window: from applyLevel() to the figures on screen;
// - the results of one project (ProjectResultsReader::read), the project with the most lines.
#include "benchtiming.h"
#include "database.h"
#include "historydata.h"
#include "homefigures.h"
#include "homescreen.h"
#include "mainwindow.h"
#include "projectresults.h"
#include "screens.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QString ms(double micros)
{
    return QString::number(micros / 1000, 'f', micros < 10000 ? 2 : 1) + u" ms"_s;
}

// Projects open from the history's first day, a reorder level on one product in twenty-five
// (half of them below it), vaccination records spread over the days.
bool addFarmSide(const QString& dir, int days, int vaccinations)
{
    Database db(dir);
    if (db.tryOpen() || db.begin())
        return false;
    QSqlQuery q = db.newQuery();
    q.prepare(u"insert into project (proj_no, proj_name, proj_type, proj_beg) "
              "values (:pno, :pname, '0', :pbeg)"_s);
    for (int i = 0; i < HistoryData::kProjects; ++i) {
        q.bindValue(u":pno"_s, HistoryData::projectCode(i));
        q.bindValue(u":pname"_s, u"โครงการทดสอบ %1"_s.arg(i));
        q.bindValue(u":pbeg"_s, QDate(2025, 1, 1));
        if (!q.exec())
            return false;
    }
    if (db.exec(u"update product set pro_rorder = 400 where cut_stock = '1' "
                "and substr(pro_no, 9, 2) in ('00', '25', '50', '75')"_s))
        return false;
    q.prepare(u"insert into vacine (accessory_no, vac_no, vac_name, vac_type, vac_date, vac_qty, "
              "vac_unit, proj_no) values (:pno, 'V01', 'วัคซีน', '', :pdate, 1, 'ขวด', :pproj)"_s);
    for (int i = 0; i < vaccinations; ++i) {
        q.bindValue(u":pno"_s, HistoryData::productCode(i % 1000));
        q.bindValue(u":pdate"_s, QDate(2025, 1, 1).addDays(i % days));
        q.bindValue(u":pproj"_s, HistoryData::projectCode(i % HistoryData::kProjects));
        if (!q.exec())
            return false;
    }
    q.finish();
    return !db.commit() && !db.exec(u"ANALYZE"_s);
}

bool prepare(const QString& dir, const HistoryData::Size& size)
{
    if (QFileInfo::exists(QDir(dir).absoluteFilePath(Database::fileName())))
        return true;
    return HistoryData::makeFolder(dir, size)
           && addFarmSide(dir, size.days, std::max(1, size.lines / 20));
}

struct Figures
{
    double read = 0;
    double shown = 0;
    double project = 0;
    QString summary;
};

Figures measure(const QString& dir, const QDate& day)
{
    Figures f;
    QDir::setCurrent(dir);
    Database db(dir);
    HomeFigures last;
    f.read = medianMicros(5, [&] {
        const StoreResult<HomeFigures> r = HomeFiguresReader::read(db, day);
        last = r.value;
    });
    f.summary = u"month's sales %1 (%2 documents), %3 to reorder, %4 projects"_s
                    .arg(last.month.sales, 0, 'f', 2)
                    .arg(last.month.saleDocuments)
                    .arg(last.reorder.size())
                    .arg(last.projects.size());
    // The busiest project.
    const QString project =
        db.value(u"select proj_no from instock where proj_no <> '' group by proj_no "
                 "order by count(*) desc limit 1"_s)
            .toString();
    f.project = medianMicros(5, [&] { (void)ProjectResultsReader::read(db, project); });

    // The main window after login, until the home screen shows its figures.
    MainWindow window;
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();
    HomeScreen* home = window.homeScreen();
    home->setToday(day);
    f.shown = medianMicros(5, [&] {
        QSignalSpy spy(home, &HomeScreen::refreshed);
        window.applyLevel(1);
        spy.wait(60000);
        window.applyLevel(0);
    });
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAllScreens();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the home screen's figures and project results."_s);
    parser.addOption({u"lines"_s, u"Lines of the large history."_s, u"N"_s, u"1000000"_s});
    parser.addOption({u"small-lines"_s, u"Lines of the small history."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"products"_s, u"Products in the register."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"dir"_s, u"Folder for the two working folders (kept)."_s, u"DIR"_s});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temp;
    const QString root = parser.isSet(u"dir"_s) ? parser.value(u"dir"_s) : temp.path();
    const int products = parser.value(u"products"_s).toInt();
    const int lines = parser.value(u"lines"_s).toInt();
    const int smallLines = parser.value(u"small-lines"_s).toInt();
    const int smallDays = std::max(1, int(qint64(smallLines) * 730 / std::max(1, lines)));
    const QString big = QDir(root).absoluteFilePath(u"large"_s);
    const QString small = QDir(root).absoluteFilePath(u"small"_s);
    if (!prepare(big, {products, lines, 50000, true})
        || !prepare(small, {products, smallLines, smallLines / 20, true, smallDays})) {
        out() << u"could not make the histories"_s << Qt::endl;
        return 1;
    }
    const QDate start(2025, 1, 1);
    const QList<std::tuple<QString, QString, QDate>> runs = {
        {u"large"_s, big, start.addDays(729)}, {u"small"_s, small, start.addDays(smallDays - 1)}};
    for (const auto& [name, dir, day] : runs) {
        const Figures f = measure(dir, day);
        out() << name << u": home figures read "_s << ms(f.read) << u", shown after login "_s
              << ms(f.shown) << u"; one project's results "_s << ms(f.project) << u" ("_s
              << f.summary << u")"_s << Qt::endl;
    }
    return 0;
}
