/*
 * Shows a chart in a panel with print, PNG and PDF buttons, and builds the program's charts. Every
 * output goes through picture(), which resizes the chart to the wanted pixels, renders its scene
 * and puts the screen size back. layOut() places that picture on a landscape Letter page with a
 * print-date footer, and both print(), through a preview window, and savePdf() use that page. The
 * builders in Charts make the series, axes and chart, and call useThaiFonts last so each chart
 * gets the same fonts and legend position.
 */
#include "chartpanel.h"

#include "dialogs.h"
#include "homefigures.h"
#include "report/reportdefinition.h"
#include "report/reportpreview.h"
#include "thaitext.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString print = u"พิมพ์กราฟ"_s;
const QString png = u"บันทึกรูป PNG"_s;
const QString pdf = u"บันทึก PDF"_s;
const QString pngFiles = u"รูปภาพ PNG (*.png)"_s;
const QString pdfFiles = u"PDF (*.pdf)"_s;
const QString notWritten = u"บันทึกแฟ้ม %1 ไม่ได้"_s;
const QString tradeTitle = u"ยอดขายและยอดซื้อรายเดือน (หลังหักส่วนลด ไม่รวมภาษี)"_s;
const QString sales = u"ยอดขาย"_s;
const QString purchases = u"ยอดซื้อ"_s;
const QString month = u"เดือน"_s;
const QString baht = u"บาท"_s;
const QString deathsTitle = u"จำนวนสัตว์ตายรายเดือน แยกตามโครงการ"_s;
const QString heads = u"ตัว"_s;
const QString stockTitle = u"ยอดคงเหลือของ %1 ตามวันที่มีการเคลื่อนไหว"_s;
const QString day = u"วันที่"_s;
const QString balance = u"คงเหลือ"_s;
} // namespace Text

const QString kThaiFont = u"Loma"_s;

} // namespace

namespace Charts {

// Only the axes already on the chart get the fonts, so it has to be called after addAxis, as the
// builders below do.
void useThaiFonts(QChart* chart)
{
    QFont title(kThaiFont, 14, QFont::Bold);
    chart->setTitleFont(title);
    QFont label(kThaiFont, 10);
    chart->legend()->setFont(label);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsFont(label);
        axis->setTitleFont(QFont(kThaiFont, 11));
        // Thai marks above and below the line make a label taller than the axis allows for,
        // which would otherwise cut every label down to "...".
        axis->setTruncateLabels(false);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Without animation the chart shows its final state as soon as it is set.
    chart->setAnimationOptions(QChart::NoAnimation);
}

} // namespace Charts

namespace {

QString startFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no Documents location or it does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder;
}

QString ask(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
            const QString& name)
{
    // The proposed file is the given name plus the suffix in the start folder; an empty name gives
    // just ".png" or ".pdf".
    QFileDialog dialog(parent, title, QDir(startFolder()).filePath(name + u'.' + suffix), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Empty on cancel; askPng and askPdf then do nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

ChartPanel::ChartPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setObjectName(u"chartView"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    v->addWidget(m_view, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    // Object name, caption and slot of each button, made and connected in this order to the right
    // of the stretch.
    const QList<std::tuple<QString, QString, void (ChartPanel::*)()>> buttons = {
        {u"chartPrintButton"_s, Text::print, &ChartPanel::print},
        {u"chartPngButton"_s, Text::png, &ChartPanel::askPng},
        {u"chartPdfButton"_s, Text::pdf, &ChartPanel::askPdf}};
    for (const auto& [name, caption, slot] : buttons) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        bar->addWidget(button);
    }
    v->addLayout(bar);
}

ChartPanel* ChartPanel::openWindow(QChart* chart, QWidget* over, const QString& objectName)
{
    // Qt::Window makes it a separate top-level window that still has `over` as its parent.
    auto* panel = new ChartPanel(over, Qt::Window);
    panel->setObjectName(objectName);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setChart(chart);
    panel->setWindowTitle(chart->title());
    panel->resize(960, 600);
    panel->show();
    return panel;
}

void ChartPanel::setChart(QChart* chart)
{
    // The view does not delete the chart it replaces, so the panel deletes it after the swap;
    // deleting it first would leave the view pointing at a deleted chart.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

QChart* ChartPanel::chart() const
{
    return m_view->chart();
}

QImage ChartPanel::picture(const QSize& pixels) const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A white ground, so areas the chart leaves clear come out white on the picture and the page.
    image.fill(Qt::white);
    QChart* c = chart();
    // With no chart the picture stays blank white.
    if (!c)
        return image;
    // Drawn at the picture's size, then given back its size on the screen.
    const QSizeF shown = c->size();
    // The chart is laid out again at the picture's size rather than a screen-sized drawing being
    // scaled; resizing back afterwards leaves the view as it was.
    c->resize(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target are the same rectangle, one scene unit to one pixel.
    c->scene()->render(&painter, QRectF(QPointF(0, 0), pixels), QRectF(QPointF(0, 0), pixels));
    painter.end();
    c->resize(shown);
    return image;
}

LaidOutReport ChartPanel::layOut() const
{
    ReportDefinition def;
    const QString title = chart() ? chart()->title() : QString();
    def.setTitle(title);
    def.setPageSize(QPageSize(QPageSize::Letter));
    def.setOrientation(QPageLayout::Landscape);
    const double margin = 9.906;
    def.setMargins(QMarginsF(margin, margin, margin, margin));
    const QSizeF paper = def.paperSizeMm();
    // Width and height are the paper's less the margin on both sides, in millimetres; the height
    // gives up a further 12.
    const double width = paper.width() - 2 * margin;
    const double height = paper.height() - 2 * margin - 12;
    // An 8-high footer with the print date right-aligned in a 60-wide field at the right edge.
    def.addBand(ReportBandKind::PageFooter, u"footer"_s, 8)
        .addSystem(u"printDate"_s, {width - 60, 1, 60, 6}, ReportSystemField::PrintDate)
        .setAlignment(Qt::AlignRight);
    // Ten pixels a millimetre: about 250 dots an inch on paper.
    def.addBand(ReportBandKind::Summary, u"chart"_s, height)
        .addPicture(u"chart"_s, {0, 0, width, height}, picture(QSize(int(width * 10),
                                                                     int(height * 10))));
    return def.layOut(ReportRows());
}

bool ChartPanel::savePng(const QString& path) const
{
    // Twice the view's size, so a 600 by 400 view gives a 1200 by 800 picture; a view with no size
    // yet gets 1200 by 700.
    const QSize size = m_view->size().isEmpty() ? QSize(1200, 700) : m_view->size() * 2;
    if (picture(size).save(path, "PNG"))
        return true;
    // The error message is shown here, since the callers do not look at the result.
    Ask::error(Text::notWritten.arg(path));
    return false;
}

bool ChartPanel::savePdf(const QString& path) const
{
    // A preview made only to write the PDF; it is never shown.
    ReportPreview preview(layOut());
    return preview.savePdf(path);
}

void ChartPanel::print()
{
    // Parented to the panel's top-level window and deleted when closed; printing itself is done
    // from the preview.
    auto* preview = new ReportPreview(layOut(), window());
    preview->setObjectName(u"chartPreview"_s);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

void ChartPanel::askPng()
{
    // The chart's title is proposed as the file name.
    const QString path = ask(this, Text::png, Text::pngFiles, u"png"_s,
                             chart() ? chart()->title() : QString());
    if (!path.isEmpty())
        savePng(path);
}

void ChartPanel::askPdf()
{
    const QString path = ask(this, Text::pdf, Text::pdfFiles, u"pdf"_s,
                             chart() ? chart()->title() : QString());
    if (!path.isEmpty())
        savePdf(path);
}

namespace Charts {

namespace {

// Columns by month: a set a series of values (one a month), months along the bottom, the
// values up the side from 0.
QChart* monthColumns(const QString& title, const QList<QDate>& months,
                     const QList<QBarSet*>& sets, const QString& valueTitle)
{
    auto* series = new QBarSeries;
    double top = 0;
    for (QBarSet* set : sets) {
        series->append(set);
        for (int i = 0; i < set->count(); ++i)
            top = std::max(top, set->at(i));
    }
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    for (const QDate& m : months)
        x->append(HomeFiguresReader::monthLabel(m));
    x->setTitleText(Text::month);
    auto* y = new QValueAxis;
    y->setTitleText(valueTitle);
    y->setLabelFormat(u"%.0f"_s);
    // Ten per cent room above the tallest column; with no values or only zeros the axis runs 0 to
    // 10, and applyNiceNumbers may widen it further to round ticks.
    y->setRange(0, top > 0 ? top * 1.1 : 10);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    useThaiFonts(chart);
    return chart;
}

} // namespace

QChart* monthlyTrade(const QList<MonthFigures>& months)
{
    auto* sales = new QBarSet(Text::sales);
    // Fixed colours keep sales and purchases apart from chart to chart.
    sales->setColor(QColor(0xE0, 0xA0, 0x10));
    auto* purchases = new QBarSet(Text::purchases);
    purchases->setColor(QColor(0x20, 0x60, 0xC0));
    QList<QDate> firstDays;
    for (const MonthFigures& m : months) {
        *sales << m.sales;
        *purchases << m.purchases;
        firstDays << m.month;
    }
    return monthColumns(Text::tradeTitle, firstDays, {sales, purchases}, Text::baht);
}

QChart* deathsPerMonth(const QList<QDate>& months,
                       const QList<QPair<QString, QList<double>>>& projects)
{
    QList<QBarSet*> sets;
    for (const auto& [project, counts] : projects) {
        // One set a project, named in the legend by its code as given.
        auto* set = new QBarSet(project);
        for (const double c : counts)
            *set << c;
        sets << set;
    }
    return monthColumns(Text::deathsTitle, months, sets, Text::heads);
}

QChart* stockOverTime(const QString& productName, const QList<QPair<QDate, double>>& balances)
{
    // Days from the first movement along the axis, a few of them labelled with their
    // Buddhist-Era dates.
    auto* series = new QLineSeries;
    series->setName(Text::balance);
    double low = 0;
    double high = 0;
    const QDate first = balances.isEmpty() ? QDate() : balances.first().first;
    for (const auto& [date, balance] : balances) {
        // Days after the first movement: balances on 1, 3 and 11 Mar are plotted at 0, 2 and 10.
        series->append(double(first.daysTo(date)), balance);
        // Both bounds start at 0, so the value range always takes in zero.
        low = std::min(low, balance);
        high = std::max(high, balance);
    }
    auto* chart = new QChart;
    chart->setTitle(Text::stockTitle.arg(productName));
    chart->addSeries(series);
    auto* x = new QCategoryAxis;
    x->setTitleText(Text::day);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qint64 span = balances.isEmpty() ? 0 : first.daysTo(balances.last().first);
    constexpr int kLabels = 6;
    for (int i = 0; i <= kLabels && !balances.isEmpty(); ++i) {
        // Seven labels at equal steps of the span, rounded down: a span of 10 gives days 0, 1, 3,
        // 5, 6, 8, 10. With a short span the steps repeat a date, whose label is then skipped.
        const qint64 day = span * i / kLabels;
        const QString label = FormatThaiDate(first.addDays(day));
        if (!x->categoriesLabels().contains(label))
            x->append(label, double(day));
        // A single day gets one label and the loop stops.
        if (span == 0)
            break;
    }
    // At least one day wide, so a single day still has a range.
    x->setRange(0, double(std::max<qint64>(span, 1)));
    auto* y = new QValueAxis;
    y->setTitleText(Text::balance);
    // Ten per cent room above the highest balance; when every balance sits at low the range is low
    // to low + 1.
    y->setRange(low, high > low ? high * 1.1 : low + 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    useThaiFonts(chart);
    return chart;
}

} // namespace Charts
