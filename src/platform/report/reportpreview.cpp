/*
 * Shows a laid-out report in Qt's print preview inside a dialog, with buttons for paging, zoom,
 * printing and saving as PDF. The preview widget draws on its own high-resolution printer, set to
 * the report's page layout, and asks for pages through paintRequested. Printing and saving instead
 * hand the report to the report painter's functions with a fresh printer or a PDF file. The
 * document name, built from title and subject, names print jobs and proposes PDF file names. The
 * folder of the last PDF saved is kept for the rest of the run, so later save dialogs open there.
 */
#include "report/reportpreview.h"

#include "thaifonts.h"
#include "report/reportpainter.h"

#include "dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kZoomStep = 1.25;

// The folder of the last PDF saved in this run; empty until then.
QString g_pdfFolder;

// Prefers the last PDF folder while it still exists, then the Documents folder, then the home
// folder.
QString startFolder()
{
    if (!g_pdfFolder.isEmpty() && QFileInfo(g_pdfFolder).isDir())
        return g_pdfFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

ReportPreview::ReportPreview(const LaidOutReport& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    installThaiFonts();
    setWindowTitle(m_report.title.isEmpty() ? u"ตัวอย่างก่อนพิมพ์"_s : m_report.title);
    // The layout is set before the preview widget is made, so its first rendering already uses the
    // report's paper and margins.
    m_printer->setPageLayout(m_report.pageLayout());
    m_printer->setDocName(documentName());

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(u"previewWidget"_s);
    m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // Runs whenever the widget rebuilds its pages; every page of the report is painted onto the
    // printer it passes.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { paintReport(m_report, *printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto* bar = new QHBoxLayout;
    // Makes one toolbar button, wires its click to the given slot and adds it to the bar, so the
    // order of the calls below is the order on screen. Without auto-default, Enter does not press
    // a button.
    auto button = [this, bar](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(u"firstButton"_s, u"หน้าแรก"_s, &ReportPreview::firstPage);
    button(u"previousButton"_s, u"ก่อนหน้า"_s, &ReportPreview::previousPage);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"pageLabel"_s);
    bar->addWidget(m_pageLabel);
    button(u"nextButton"_s, u"ถัดไป"_s, &ReportPreview::nextPage);
    button(u"lastButton"_s, u"หน้าสุดท้าย"_s, &ReportPreview::lastPage);
    bar->addSpacing(12);
    button(u"zoomInButton"_s, u"ขยาย"_s, &ReportPreview::zoomIn);
    button(u"zoomOutButton"_s, u"ย่อ"_s, &ReportPreview::zoomOut);
    button(u"fitWidthButton"_s, u"เต็มความกว้าง"_s, &ReportPreview::fitToWidth);
    button(u"fitPageButton"_s, u"เต็มหน้า"_s, &ReportPreview::fitPage);
    bar->addStretch();
    button(u"printButton"_s, u"พิมพ์"_s, &ReportPreview::print);
    button(u"savePdfButton"_s, u"บันทึก PDF"_s, &ReportPreview::saveAsPdf);
    button(u"closeButton"_s, u"ปิด"_s, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    resize(900, 700);
    // Fills the label before the widget has sent any previewChanged.
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

int ReportPreview::pageCount() const
{
    return m_report.pageCount();
}

double ReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
}

void ReportPreview::setCurrentPage(int page)
{
    // Keeps navigation within the report, so "previous" on page 1 stays on page 1 and "next" on
    // the last page stays there.
    m_view->setCurrentPage(qBound(1, page, pageCount()));
    updatePageLabel();
}

void ReportPreview::firstPage()
{
    setCurrentPage(1);
}

void ReportPreview::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportPreview::zoomIn()
{
    m_view->zoomIn(kZoomStep);
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut(kZoomStep);
}

void ReportPreview::fitToWidth()
{
    m_view->fitToWidth();
}

void ReportPreview::fitPage()
{
    m_view->fitInView();
}

void ReportPreview::print()
{
    // The print dialog edits this local printer, so the preview's printer keeps the report's
    // layout and name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.pageLayout());
    printer.setDocName(documentName());
    QPrintDialog dialog(&printer, this);
    // The user can choose only pages that exist; printReport then honours a chosen page range.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printReport(m_report, printer))
        Ask::error(u"พิมพ์ไม่สำเร็จ"_s);
}

void ReportPreview::setSubject(const QString& subject)
{
    m_subject = subject;
    // Keeps the preview printer's job name in step with the new subject.
    m_printer->setDocName(documentName());
}

QString ReportPreview::documentName() const
{
    QString name = m_report.title + u' ' + m_subject;
    // Slashes, backslash, colon, wildcards, quote, angle brackets, pipe and control characters
    // become "-"; simplified then trims the ends and joins runs of spaces. A title "Sales 1/2"
    // with no subject gives "Sales 1-2", and a name left empty becomes "report".
    static const QRegularExpression notInNames(uR"([/\\:*?"<>|\x00-\x1f])"_s);
    name.replace(notInNames, u"-"_s);
    name = name.simplified();
    return name.isEmpty() ? u"report"_s : name;
}

QString ReportPreview::defaultPdfName() const
{
    return documentName() + u".pdf"_s;
}

QString ReportPreview::defaultPdfPath(const QString& folder) const
{
    const QDir dir(folder);
    const QString base = documentName();
    QString path = dir.filePath(base + u".pdf"_s);
    // Tries "name.pdf", then "name (2).pdf", "name (3).pdf" and so on until a path is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(u"%1 (%2).pdf"_s.arg(base).arg(n));
    return path;
}

void ReportPreview::saveAsPdf()
{
    // The dialog adds ".pdf" to a name typed without it before it checks for an existing file,
    // so a replacement is always asked for.
    QFileDialog dialog(this, u"บันทึก PDF"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(u"PDF (*.pdf)"_s);
    dialog.setDefaultSuffix(u"pdf"_s);
    const QString path = defaultPdfPath(startFolder());
    dialog.setDirectory(QFileInfo(path).absolutePath());
    dialog.selectFile(QFileInfo(path).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    // The folder is remembered only when the file was written.
    if (savePdf(chosen))
        g_pdfFolder = QFileInfo(chosen).absolutePath();
}

bool ReportPreview::savePdf(const QString& path)
{
    QString error;
    if (writeReportPdf(m_report, path, &error))
        return true;
    Ask::error(u"บันทึก PDF ไม่สำเร็จ: "_s + path + u"\n"_s + error);
    return false;
}

void ReportPreview::updatePageLabel()
{
    // With no pages the label reads "0 / 0"; otherwise the page shown is never below 1.
    const int page = pageCount() > 0 ? qMax(1, currentPage()) : 0;
    m_pageLabel->setText(u"หน้า %1 / %2"_s.arg(page).arg(pageCount()));
}
