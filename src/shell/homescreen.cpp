/*
 * Shows the home screen beneath the other windows: the establishment's name and today's long Thai
 * date and, for levels allowed the report menu, tiles of today's and this month's sales and
 * purchases against last month, past-due receivables and payables, a monthly trade chart, products
 * at their reorder point and running projects. refresh reads everything on a worker thread with
 * its own Database and hands a Reading back through a queued call to showReading, which fills the
 * widgets. A refresh asked for while one runs is remembered and run afterwards. Clicks on tiles,
 * chart bars or list rows open a report with its period or code preset.
 */
#include "homescreen.h"

#include "chartpanel.h"
#include "database.h"
#include "datachanges.h"
#include "mainmenu.h"
#include "mainwindow.h"
#include "numbermask.h"
#include "thaitext.h"
#include "tradingqueries.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString salesToday = u"ขายวันนี้"_s;
const QString purchasesToday = u"ซื้อวันนี้"_s;
const QString salesMonth = u"ขายเดือนนี้"_s;
const QString purchasesMonth = u"ซื้อเดือนนี้"_s;
const QString sameDay = u"วันเดียวกันเดือนก่อน"_s;
const QString sameSpan = u"เดือนก่อนถึงวันเดียวกัน"_s;
const QString amount = u"%1 บาท  (%2 ใบ)"_s;
const QString basis = u"ยอดหลังหักส่วนลด ไม่รวมภาษี"_s;
const QString receivablesPastDue = u"ลูกหนี้เกินกำหนดชำระ"_s;
const QString payablesPastDue = u"เจ้าหนี้เกินกำหนดชำระ"_s;
const QString reorder = u"สินค้าที่ถึงจุดสั่งซื้อ"_s;
const QString projects = u"โครงการที่ดำเนินงานอยู่"_s;
const QString reading = u"กำลังอ่านข้อมูล ..."_s;
const QStringList reorderHeadings = {u"รหัส"_s, u"ชื่อ"_s, u"คงเหลือ"_s, u"จุดสั่งซื้อ"_s,
                                     u"หน่วย"_s};
const QStringList projectHeadings = {u"รหัสโครงการ"_s, u"ชื่อโครงการ"_s, u"คงเหลือ (ตัว)"_s,
                                     u"ตายเดือนนี้"_s, u"ให้วัคซีน 7 วัน"_s};
const QStringList days = {u"จันทร์"_s, u"อังคาร"_s, u"พุธ"_s,     u"พฤหัสบดี"_s,
                          u"ศุกร์"_s,   u"เสาร์"_s,   u"อาทิตย์"_s};
const QStringList months = {u"มกราคม"_s,  u"กุมภาพันธ์"_s, u"มีนาคม"_s,   u"เมษายน"_s,
                            u"พฤษภาคม"_s, u"มิถุนายน"_s,  u"กรกฎาคม"_s,  u"สิงหาคม"_s,
                            u"กันยายน"_s,  u"ตุลาคม"_s,    u"พฤศจิกายน"_s, u"ธันวาคม"_s};
} // namespace Text

const QString kMoney = u"##,###,##0.00"_s;

// "วันจันทร์ที่ 14 ธันวาคม พ.ศ. 2569"
QString longThaiDate(const QDate& d)
{
    // dayOfWeek counts Monday as 1, so it indexes Text::days from zero, and the Buddhist year is
    // the Gregorian plus 543, e.g. 2026 gives 2569.
    return u"วัน%1ที่ %2 %3 พ.ศ. %4"_s.arg(Text::days.at(d.dayOfWeek() - 1))
        .arg(d.day())
        .arg(Text::months.at(d.month() - 1))
        .arg(d.year() + 543);
}

QString amountText(double amount, qint64 documents)
{
    return Text::amount.arg(FormatMask(amount, kMoney)).arg(documents);
}

// "+12.5 %" against the earlier figure; empty when it was nothing.
QString change(double now, double before)
{
    // A zero earlier figure would divide by zero, so no change is shown.
    if (before == 0)
        return {};
    // Dividing by the absolute earlier figure keeps the direction right: 900 against 800 gives
    // +12.5, and 900 against -800 gives +212.5.
    const double percent = (now - before) / std::abs(before) * 100;
    // Only a non-negative percent gets a "+"; a negative one keeps the minus that QString::number
    // writes, and zero shows as "+0.0".
    return u"  %1%2 %"_s.arg(percent >= 0 ? u"+"_s : QString(), QString::number(percent, 'f', 1));
}

// Read-only lists that select one whole row; column 1, the name, takes the spare width along with
// the last column.
QTableWidget* newList(const QString& name, const QStringList& headings, QWidget* parent)
{
    auto* list = new QTableWidget(0, int(headings.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(headings);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    return list;
}

void setRow(QTableWidget* list, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts.at(column));
        // From column 2 on every cell is right-aligned, which covers the number columns of both
        // lists and also the reorder list's unit.
        if (column >= 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list->setItem(row, column, item);
    }
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// Dates go into the criteria as ISO text, such as 2026-01-05 for the fifth of January.
ReportScreen::Criteria period(const QDate& from, const QDate& to)
{
    ReportScreen::Criteria c;
    c.from = from.toString(Qt::ISODate);
    c.to = to.toString(Qt::ISODate);
    return c;
}

} // namespace

HomeScreen::HomeScreen(MainWindow* main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(u"homeScreen"_s);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    m_establishment = heading(QString(), this);
    m_establishment->setObjectName(u"establishmentLabel"_s);
    QFont big = m_establishment->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_establishment->setFont(big);
    v->addWidget(m_establishment);
    m_day = new QLabel(this);
    m_day->setObjectName(u"dayLabel"_s);
    v->addWidget(m_day);
    buildFigures();
    v->addWidget(m_figuresPanel, 1);
    v->addStretch(0);

    // A data change refreshes the screen only while a level above zero has made it shown.
    connect(&DataChanges::instance(), &DataChanges::changed, this, [this] {
        if (m_level > 0)
            refresh();
    });
    // Hidden until setLevel gives a level above zero.
    hide();
}

HomeScreen::~HomeScreen()
{
    // The worker is waited for before deletion; its queued result then finds self null and is
    // dropped.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void HomeScreen::buildFigures()
{
    m_figuresPanel = new QWidget(this);
    m_figuresPanel->setObjectName(u"figuresPanel"_s);
    auto* grid = new QGridLayout(m_figuresPanel);
    grid->setContentsMargins(0, 8, 0, 0);

    auto tile = [this](const QString& name) {
        auto* button = new QPushButton(m_figuresPanel);
        button->setObjectName(name);
        // Tiles are four font lines tall, room for the caption, the amount and the comparison line
        // with padding.
        button->setMinimumHeight(button->fontMetrics().height() * 4);
        button->setStyleSheet(u"text-align: left; padding: 6px;"_s);
        return button;
    };
    m_salesToday = tile(u"salesTodayTile"_s);
    m_purchasesToday = tile(u"purchasesTodayTile"_s);
    m_salesMonth = tile(u"salesMonthTile"_s);
    m_purchasesMonth = tile(u"purchasesMonthTile"_s);
    connect(m_salesToday, &QPushButton::clicked, this, [this] { openTrade(true, today(), today()); });
    connect(m_purchasesToday, &QPushButton::clicked, this,
            [this] { openTrade(false, today(), today()); });
    // Month tiles run from the month start of the last reading to today.
    connect(m_salesMonth, &QPushButton::clicked, this, [this] {
        openTrade(true, m_figures.periods.monthStart(), today());
    });
    connect(m_purchasesMonth, &QPushButton::clicked, this, [this] {
        openTrade(false, m_figures.periods.monthStart(), today());
    });
    grid->addWidget(m_salesToday, 0, 0);
    grid->addWidget(m_purchasesToday, 0, 1);
    grid->addWidget(m_salesMonth, 0, 2);
    grid->addWidget(m_purchasesMonth, 0, 3);
    auto* basis = new QLabel(Text::basis, m_figuresPanel);
    basis->setObjectName(u"basisNote"_s);
    grid->addWidget(basis, 1, 0, 1, 2);
    // What is owed past its due date opens what is outstanding as of today.
    m_receivablesPastDue = tile(u"receivablesPastDueTile"_s);
    m_payablesPastDue = tile(u"payablesPastDueTile"_s);
    for (const auto& [button, variant] :
         {std::pair{m_receivablesPastDue, u"0"_s}, std::pair{m_payablesPastDue, u"1"_s}}) {
        // Past-due tiles hold only two text lines, so they are made three font lines tall instead
        // of four.
        button->setMinimumHeight(button->fontMetrics().height() * 3);
        connect(button, &QPushButton::clicked, this, [this, variant] {
            // Each past-due tile sets its own variant in SharedState before opening Trep_owed,
            // with today as both ends of the period.
            openReport(u"Trep_owed"_s, &SharedState::owedReportVariant, variant,
                       period(today(), today()));
        });
    }
    grid->addWidget(m_receivablesPastDue, 1, 2);
    grid->addWidget(m_payablesPastDue, 1, 3);

    m_chart = new ChartPanel(m_figuresPanel);
    m_chart->setObjectName(u"tradeChart"_s);
    m_chart->setMinimumHeight(220);
    grid->addWidget(m_chart, 2, 0, 1, 4);

    auto* reorderBox = new QWidget(m_figuresPanel);
    auto* rv = new QVBoxLayout(reorderBox);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(heading(Text::reorder, reorderBox));
    m_reorder = newList(u"reorderList"_s, Text::reorderHeadings, reorderBox);
    rv->addWidget(m_reorder);
    grid->addWidget(reorderBox, 3, 0, 1, 2);
    // A product opens its class's stock report on its name.
    connect(m_reorder, &QTableWidget::cellClicked, this, [this](int row) {
        // Rows match m_figures.reorder by index, since showTiles fills the list in that order; a
        // row outside it is ignored.
        if (row < 0 || row >= m_figures.reorder.size())
            return;
        const ReorderItem& item = m_figures.reorder.at(row);
        ReportScreen::Criteria c;
        c.texts.insert(u"searchBox"_s, item.name.trimmed());
        openReport(u"Trep_product"_s, &SharedState::productClassVariant, item.kind.trimmed(), c);
    });

    auto* projectBox = new QWidget(m_figuresPanel);
    auto* pv = new QVBoxLayout(projectBox);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(heading(Text::projects, projectBox));
    m_projects = newList(u"projectList"_s, Text::projectHeadings, projectBox);
    pv->addWidget(m_projects);
    grid->addWidget(projectBox, 3, 2, 1, 2);
    // The deaths open the deaths of the month, the vaccinations those of the seven days, the
    // rest the project's results.
    connect(m_projects, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0 || row >= m_figures.projects.size())
            return;
        const HomePeriods& p = m_figures.periods;
        // Columns 3 and 4 open reports over the periods of the last reading, month start or week
        // start up to its today, without naming the clicked project; other columns open that
        // project's results by its code.
        if (column == 3) {
            openReport(u"Trep_service_by_date"_s, &SharedState::byDateReportVariant, u"2"_s,
                       period(p.monthStart(), p.today));
        } else if (column == 4) {
            openReport(u"Trep_vacine_by_date"_s, nullptr, {}, period(p.weekStart(), p.today));
        } else {
            ReportScreen::Criteria c;
            c.code = m_figures.projects.at(row).code.trimmed();
            openReport(u"Trep_project_result"_s, nullptr, {}, c);
        }
    });
    // The chart row takes three parts of the spare height to the lists' two.
    grid->setRowStretch(2, 3);
    grid->setRowStretch(3, 2);
}

void HomeScreen::setLevel(int level)
{
    m_level = level;
    m_full = false;
    for (const MainMenu::Right& right : MainMenu::rights()) {
        // m_full becomes the mnuReport right's entry for this level; level zero or a level beyond
        // that list keeps only the name and date.
        if (right.objectName == u"mnuReport"_s && level > 0 && level < int(right.enabledAt.size()))
            m_full = right.enabledAt.at(level);
    }
    m_figuresPanel->setVisible(m_full);
    setVisible(level > 0);
    if (level > 0) {
        // lower keeps the home screen beneath the other windows of its parent.
        lower();
        refresh();
    }
}

void HomeScreen::refresh()
{
    // Only one reading runs at a time: a call meanwhile sets m_again, and showReading starts one
    // more reading once the current one ends.
    if (m_thread) {
        m_again = true;
        return;
    }
    m_day->setText(longThaiDate(today()));
    // The worker gets copies of the location, the day and m_full and opens its own Database, so it
    // touches no member of this object.
    const StoreLocation location = Database().location();
    const QDate day = today();
    const bool full = m_full;
    QPointer<HomeScreen> self(this);
    m_thread = QThread::create([self, location, day, full] {
        Reading r;
        {
            Database db(location);
            const StoreResult<QString> name = TradingQueries::establishmentName(db);
            r.establishment = name.value;
            r.error = name.error;
            // Figures are read only for the full view and only after the name was read without
            // error; otherwise r.figures stays default.
            if (full && r.error.isError() == false) {
                const StoreResult<HomeFigures> read = HomeFiguresReader::read(db, day);
                r.figures = read.value;
                r.error = read.error;
            }
        }
        // Posted to qApp rather than this and guarded by self, so a screen deleted meanwhile
        // receives nothing.
        QMetaObject::invokeMethod(
            qApp, [self, r] {
                if (self)
                    self->showReading(r);
            },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(u"homeFigures"_s);
    m_thread->start();
}

void HomeScreen::showReading(const Reading& reading)
{
    // The thread has already posted its result, so the wait only covers the end of its run;
    // clearing m_thread lets the next refresh start.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (reading.error.isError())
        reportError(reading.error);
    m_establishment->setText(reading.establishment.trimmed());
    // On an error the earlier figures stay on screen; the name is replaced either way with
    // whatever the reading held.
    if (m_full && !reading.error.isError()) {
        m_figures = reading.figures;
        showTiles();
    }
    // refreshed is emitted only after the last pending refresh, so a listener sees the final
    // state.
    if (m_again) {
        m_again = false;
        refresh();
        return;
    }
    Q_EMIT refreshed();
}

void HomeScreen::showTiles()
{
    const HomeFigures& f = m_figures;
    const QString lastDay = Text::sameDay + u' ' + FormatThaiDate(f.periods.lastMonthDay());
    // A tile: its caption, the period's amount and documents, and those of last month's.
    const auto tile = [](QPushButton* button, const QString& caption, bool sale,
                         const TradeFigures& now, const QString& earlier,
                         const TradeFigures& before) {
        const double amount = sale ? now.sales : now.purchases;
        const double was = sale ? before.sales : before.purchases;
        button->setText(caption + u'\n'
                        + amountText(amount, sale ? now.saleDocuments : now.purchaseDocuments)
                        + u'\n' + earlier + u": "_s
                        + amountText(was, sale ? before.saleDocuments : before.purchaseDocuments)
                        + change(amount, was));
    };
    // Day tiles compare today with the same day last month; month tiles compare this month so far
    // with last month up to the same day.
    tile(m_salesToday, Text::salesToday, true, f.today, lastDay, f.lastMonthDay);
    tile(m_purchasesToday, Text::purchasesToday, false, f.today, lastDay, f.lastMonthDay);
    tile(m_salesMonth, Text::salesMonth, true, f.month, Text::sameSpan, f.lastMonthToDay);
    tile(m_purchasesMonth, Text::purchasesMonth, false, f.month, Text::sameSpan,
         f.lastMonthToDay);

    m_receivablesPastDue->setText(
        Text::receivablesPastDue + u'\n'
        + amountText(f.receivablesPastDue.amount, f.receivablesPastDue.documents));
    m_payablesPastDue->setText(Text::payablesPastDue + u'\n'
                               + amountText(f.payablesPastDue.amount, f.payablesPastDue.documents));

    // A new chart is built on each reading, so the bar-click connections below are made on its
    // fresh sets.
    QChart* chart = Charts::monthlyTrade(f.months);
    m_chart->setChart(chart);
    // A month's column opens the sales or purchases of that month.
    if (auto* series = chart->series().isEmpty() ? nullptr
                                                 : qobject_cast<QBarSeries*>(chart->series().first())) {
        const QList<QBarSet*> sets = series->barSets();
        for (int i = 0; i < sets.size(); ++i) {
            // The first bar set counts as sales and any other as purchases; a bar opens from its
            // month's date to one day before a month later, capped at today, so a month dated 1
            // March runs to 31 March.
            connect(sets.at(i), &QBarSet::clicked, this, [this, sale = i == 0](int index) {
                if (index < 0 || index >= m_figures.months.size())
                    return;
                const QDate month = m_figures.months.at(index).month;
                openTrade(sale, month, std::min(month.addMonths(1).addDays(-1), today()));
            });
        }
    }

    // Setting the row count first makes the rows exist for setItem and drops rows left over from a
    // longer earlier reading.
    m_reorder->setRowCount(int(f.reorder.size()));
    for (int row = 0; row < f.reorder.size(); ++row) {
        const ReorderItem& r = f.reorder.at(row);
        setRow(m_reorder, row,
               {r.code.trimmed(), r.name.trimmed(), PlainNumber(r.balance), PlainNumber(r.level),
                r.unit.trimmed()});
    }
    m_projects->setRowCount(int(f.projects.size()));
    for (int row = 0; row < f.projects.size(); ++row) {
        const ProjectGlance& g = f.projects.at(row);
        setRow(m_projects, row,
               {g.code.trimmed(), g.name.trimmed(), PlainNumber(g.headsAlive),
                PlainNumber(g.deathsThisMonth), QString::number(g.vaccinationsThisWeek)});
    }
}

void HomeScreen::openTrade(bool sale, const QDate& from, const QDate& to)
{
    openReport(u"Trbuy_sale"_s, &SharedState::tradeReportVariant, sale ? u"1"_s : u"0"_s,
               period(from, to));
}

void HomeScreen::openReport(const QString& screen, QString SharedState::*variant,
                            const QString& value, const ReportScreen::Criteria& criteria)
{
    // A null member pointer leaves SharedState untouched; otherwise the variant is set before
    // openScreen is called.
    if (variant)
        sharedState().*variant = value;
    QMdiSubWindow* sub = m_main->openScreen(screen);
    auto* report = sub ? qobject_cast<ReportScreen*>(sub->widget()) : nullptr;
    // If no window opened or its widget is not a ReportScreen, nothing further happens.
    if (!report)
        return;
    report->activate();
    QString problem;
    // The query runs only when the criteria are accepted; the problem text is not shown.
    if (report->setCriteria(criteria, &problem))
        report->runQuery();
}
