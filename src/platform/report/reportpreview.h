#pragma once

#include "report/laidoutreport.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// The preview window of a laid-out report: pages through it, zooms, prints through the system's
// print dialog and saves it as a PDF file. show() keeps it non-modal; exec() waits until the
// user closes it:
//
//     ReportPreview preview(def.layOut(rows), this);
//     preview.exec();
//
// Controls have object names for tests: "firstButton", "previousButton", "nextButton",
// "lastButton", "pageLabel", "zoomInButton", "zoomOutButton", "fitWidthButton",
// "fitPageButton", "printButton", "savePdfButton", "closeButton", "previewWidget".
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(const LaidOutReport& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const LaidOutReport& report() const { return m_report; }
    int currentPage() const; // 1-based
    int pageCount() const;
    double zoomFactor() const;

    // What the report is of, for the default PDF name: a document number, a report's period.
    void setSubject(const QString& subject);
    // The default name of a PDF copy: the title and the subject, without the characters a
    // file name cannot hold, e.g. "ใบส่งสินค้า INVN000001.pdf".
    QString defaultPdfName() const;
    // That name in `folder`; when a file of that name is there, the first free one of
    // "<name> (2).pdf", "<name> (3).pdf"...: the default never points at an existing file.
    QString defaultPdfPath(const QString& folder) const;

    // Writes the report to `path` without asking; failures are shown through Dialogs.
    bool savePdf(const QString& path);

public Q_SLOTS:
    void setCurrentPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitPage();
    // The system's print dialog, then the printer.
    void print();
    // A file dialog that starts on defaultPdfPath() in the folder last saved to (at first the
    // user's documents folder) and asks before it replaces a file, then savePdf().
    void saveAsPdf();

private:
    void updatePageLabel();
    // Title and subject as one file name, without its ".pdf"; also the print job's name.
    QString documentName() const;

    LaidOutReport m_report;
    QString m_subject;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};
