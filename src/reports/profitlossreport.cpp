/*
 * Builds the profit and loss window: two Thai date boxes, a run button, three figure labels and a
 * pie inside a chart panel. process() reads both dates, starts a row stream job that reads each
 * purchase and sale document dated in the range and works out its amount on the stream's thread,
 * and waits in a local event loop until the stream ends. It then adds the amounts up by side into
 * m_purchases and m_sales, empties the row model, rebuilds the two pie slices and rewrites the
 * labels. An event filter on the from date proposes its month's last day as the to date whenever
 * it is pressed.
 */
#include "profitlossreport.h"

#include "chartpanel.h"
#include "numbermask.h"
#include "rowtablemodel.h"
#include "screenactivation.h"
#include "tradereports.h"
#include "storeerror.h"
#include "thaidateedit.h"
#include "thaitext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString caption = u"กำไร - ขาดทุน"_s;
const QString fromDate = u"ตั้งแต่วันที่"_s;
const QString toDate = u"ถึงวันที่"_s;
const QString run = u"&ประมวลผล"_s;
const QString quit = u"เ&ลิก"_s;
const QString purchases = u"รายการซื้อ"_s;
const QString sales = u"รายการขาย"_s;
const QString profit = u"กำไร - ขาดทุน"_s;
const QString buy = u"ยอดซื้อ"_s;
const QString sale = u"ยอดขาย"_s;
const QString chartTitle = u"ยอดซื้อเทียบกับยอดขาย"_s;
const QString basis = u"เปรียบเทียบยอดซื้อกับยอดขาย (หลังหักส่วนลด ไม่รวมภาษี) ไม่ได้ตีมูลค่าสินค้าคงเหลือ"_s;
} // namespace Text

// The three figure labels use the first mask; the second is used only inside the pie slices'
// names.
const QString kFigureMask = u"###,###,##0.00"_s;
const QString kSliceMask = u"#,##0.##"_s;

// Amounts are kept as whole ten-thousandths and turned into baht only for display: 1234500 gives
// 123.45.
double baht(qint64 tenThousandths)
{
    return double(tenThousandths) / 10000;
}

} // namespace

ProfitLossReport::ProfitLossReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Tprofit"_s);
    auto* outer = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // Both date boxes start at today; the label's buddy is the edit's inner line edit, so the
    // label hands focus to the text entry.
    auto addDate = [&](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name + u"Label"_s);
        auto* edit = new ThaiDateEdit(this);
        edit->setObjectName(name);
        edit->setDate(today);
        label->setBuddy(edit->lineEdit());
        bar->addWidget(label);
        bar->addWidget(edit);
        return edit;
    };
    m_fromDate = addDate(u"fromDate"_s, Text::fromDate);
    m_toDate = addDate(u"toDate"_s, Text::toDate);
    auto* run = new QPushButton(Text::run, this);
    run->setObjectName(u"runButton"_s);
    connect(run, &QPushButton::clicked, this, &ProfitLossReport::process);
    m_runButton = run;
    // The stream writes one row per document into this model; process() sums it and empties it
    // again after each successful run.
    m_documents = new RowTableModel({{u"sale"_s, QString()}, {u"amount"_s, QString()}}, this);
    m_stream = new RowStream(m_documents, this);
    bar->addWidget(run);
    bar->addStretch(1);
    auto* quit = new QPushButton(Text::quit, this);
    quit->setObjectName(u"quitButton"_s);
    connect(quit, &QPushButton::clicked, this, &ProfitLossReport::quit);
    bar->addWidget(quit);
    outer->addLayout(bar);

    // A click on the from date proposes the month's last day as the to date; closing its
    // calendar makes the range that one day.
    m_fromDate->lineEdit()->installEventFilter(this);
    // The filter also goes on the date edit's buttons, so pressing the calendar button proposes
    // the month's end first; the calendarClosed handler below then overrides that with the one
    // chosen day.
    for (QAbstractButton* button : m_fromDate->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
    connect(m_fromDate, &ThaiDateEdit::calendarClosed, this,
            [this] { m_toDate->setText(m_fromDate->text()); });

    auto* body = new QHBoxLayout;
    auto* figures = new QGridLayout;
    auto addFigure = [&](int row, const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name + u"Label"_s);
        auto* value = new QLabel(this);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::StyledPanel);
        // Wide enough for the widest figure, a negative one in the hundreds of millions, plus 12
        // pixels for the frame.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"-000,000,000.00"_s) + 12);
        figures->addWidget(label, row, 0);
        figures->addWidget(value, row, 1);
        return value;
    };
    m_buyLabel = addFigure(0, u"buyValue"_s, Text::purchases);
    m_saleLabel = addFigure(1, u"saleValue"_s, Text::sales);
    m_profitLabel = addFigure(2, u"profitValue"_s, Text::profit);
    auto* basis = new QLabel(Text::basis, this);
    basis->setObjectName(u"basisNote"_s);
    basis->setWordWrap(true);
    figures->addWidget(basis, 3, 0, 1, 2);
    // The empty stretch row below the note keeps the figures at the top of the column.
    figures->setRowStretch(4, 1);
    body->addLayout(figures);

    m_series = new QPieSeries;
    m_series->setObjectName(u"pieSeries"_s);
    auto* chart = new QChart;
    chart->setTitle(Text::chartTitle);
    chart->addSeries(m_series);
    Charts::useThaiFonts(chart);
    // The pie with the buttons that print it and save it as PNG and PDF.
    auto* panel = new ChartPanel(this);
    panel->setChart(chart);
    m_chartView = panel->view();
    m_chartView->setMinimumSize(360, 280);
    body->addWidget(panel, 1);
    outer->addLayout(body, 1);

    // Before any run the three labels show the zero amounts the members start with.
    showFigures();
    resize(720, 400);

    auto* activation = new ScreenActivation(this);
    // Later activations change nothing, so the caption, place and pie are set only once.
    connect(activation, &ScreenActivation::activated, this, [this](bool first) {
        if (first)
            firstActivation();
    });
}

void ProfitLossReport::firstActivation()
{
    ScreenWindow::setCaption(this, Text::caption);
    ScreenWindow::placeInArea(this, {2, 2});
    m_series->clear();
}

bool ProfitLossReport::eventFilter(QObject* watched, QEvent* event)
{
    // The watched object is not checked: the filter is installed only on the from date's parts.
    // Passing the event on lets the press still reach the widget.
    if (event->type() == QEvent::MouseButtonPress)
        toMonthEnd();
    return QWidget::eventFilter(watched, event);
}

void ProfitLossReport::toMonthEnd()
{
    // Read quietly: a half-typed date proposes nothing.
    const QString text = m_fromDate->text();
    // Only a full "dd/MM/yyyy" text of ten characters is read: "15/03/2567" gives month 3 and year
    // 2567; an empty result from MonthEndThaiDate leaves the to date as it was.
    if (text.size() != 10 || text.at(2) != u'/' || text.at(5) != u'/')
        return;
    bool monthOk = false;
    bool yearOk = false;
    const int month = text.mid(3, 2).toInt(&monthOk);
    const int year = text.mid(6, 4).toInt(&yearOk);
    if (!monthOk || !yearOk)
        return;
    const QString end = MonthEndThaiDate(month, year);
    if (!end.isEmpty())
        m_toDate->setText(end);
}

RowStreamJob ProfitLossReport::figuresJob(const QDate& from, const QDate& to) const
{
    // The settled documents dated from..to, each after its discount and before VAT, as its
    // print shows it: the same figures as the purchase and sale reports. Worked out on the
    // stream's thread, one row per document.
    SqlStatement documents;
    // Both halves share :mbegin and :mend; the constant 0 or 1 in "sale" tells the summing loop
    // which side a row belongs to.
    documents.sql = u"select 0 as sale, bill_no from g_buy where bill_date between :mbegin and :mend "
                    "union all "
                    "select 1 as sale, bill_no from g_sale where bill_date between :mbegin and :mend"_s;
    documents.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    RowStreamJob job = RowStreamJob::reading(m_db.location(), documents);
    // Runs once per row on the stream's thread, through that row's own database connection.
    job.calculate = [](StreamRow& row) {
        const QString documentNo = row.text(u"bill_no"_s);
        const bool sale = row.value(u"sale"_s).toInt() == 1;
        const StoreResult<Trading::DocumentFigures> figures = Trading::readFigures(
            row.database(), TradeReports::documentMode(documentNo, sale), documentNo);
        if (!figures.ok())
            row.fail(figures.error);
        // Rounded to ten-thousandths so the sums in process() are exact integer additions: 123.45
        // is stored as 1234500.
        row.set(u"amount"_s, qlonglong(std::llround(figures.value.totals.afterDiscount * 10000)));
    };
    return job;
}

bool ProfitLossReport::process()
{
    // The local loop below keeps handling events, so a second click during a run must not start
    // another one.
    if (m_stream->isRunning())
        return false;
    const QDate from = m_fromDate->readDate();
    if (!from.isValid())
        return false;
    const QDate to = m_toDate->readDate();
    if (!to.isValid())
        return false;
    // The documents are read on the stream's thread; the window's loop runs meanwhile, and the
    // figures change once every document is read.
    QPointer<ProfitLossReport> self(this);
    // self turns null if the window is destroyed while wait.exec() runs; then no member may be
    // touched. The button stays disabled for the whole wait.
    m_runButton->setEnabled(false);
    QEventLoop wait;
    // Quitting on the stream's destruction as well keeps the loop from waiting forever. Both
    // connections end with `wait` at the return, so they do not pile up over runs.
    connect(m_stream, &RowStream::finished, &wait, &QEventLoop::quit);
    connect(m_stream, &QObject::destroyed, &wait, &QEventLoop::quit);
    m_stream->start(figuresJob(from, to));
    wait.exec();
    if (!self)
        return false;
    // Re-enabled before the error check, so a failed run leaves the button usable and the old
    // figures in place.
    m_runButton->setEnabled(true);
    const RowStreamEnd& end = m_stream->lastEnd();
    if (end.error) {
        reportError(end.error);
        return false;
    }
    // Summed in ten-thousandths; each row's "sale" value picks which of the two totals it adds to.
    qint64 purchases = 0;
    qint64 sales = 0;
    for (int row = 0; row < m_documents->rowCount(); ++row) {
        const qint64 amount = m_documents->value(row, u"amount"_s).toLongLong();
        (m_documents->value(row, u"sale"_s).toInt() == 1 ? sales : purchases) += amount;
    }
    m_documents->clear();
    m_purchases = purchases;
    m_sales = sales;

    m_series->clear();
    // Each slice is named by its side, two spaces and its amount, and sized in baht; a side with
    // nothing adds a zero slice.
    auto addSlice = [this](const QString& name, qint64 value, const QColor& colour) {
        auto* slice = m_series->append(name + u"  "_s + FormatMask(baht(value), kSliceMask),
                                       baht(value));
        slice->setBrush(colour);
        slice->setLabelVisible(true);
    };
    addSlice(Text::buy, m_purchases, Qt::blue);
    addSlice(Text::sale, m_sales, Qt::yellow);
    showFigures();
    return true;
}

void ProfitLossReport::showFigures()
{
    m_buyLabel->setText(FormatMask(baht(m_purchases), kFigureMask));
    m_saleLabel->setText(FormatMask(baht(m_sales), kFigureMask));
    // Profit is sales less purchases, so a loss shows as a negative figure.
    m_profitLabel->setText(FormatMask(baht(profit()), kFigureMask));
}

void ProfitLossReport::quit()
{
    ScreenWindow::close(this);
}
