#pragma once

#include "report/laidoutreport.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class ReportPreview;

// ---------------------------------------------------------------------------------------------
// The button bar of a report: the print button ("printButton") at its left, the screen's own
// buttons after it (addButton()), then a place for the result's navigator (setNavigator()), and
// "เลิก" ("quitButton") at its right. The print button previews: preview() shows laid-out pages
// in the report preview, from which the user prints or saves a PDF; one preview at a time,
// previewClosed() when it closes. Export of the rows is the filter line's (ResultView).
// ---------------------------------------------------------------------------------------------
class PrintBar : public QWidget
{
    Q_OBJECT

public:
    explicit PrintBar(const QString& printCaption, QWidget* parent = nullptr);

    QPushButton* printButton() const { return m_printButton; }
    QPushButton* quitButton() const { return m_quitButton; }
    // A further button after the print button and the buttons added before.
    void addButton(QAbstractButton* button);
    // Places `navigator` after the buttons.
    void setNavigator(QWidget* navigator);
    // Shows `pages` in a preview owned by `owner` and named `objectName`; `subject` names the
    // PDF (a period; empty: none). Does nothing while a preview is open.
    void preview(const LaidOutReport& pages, QWidget* owner, const QString& objectName,
                 const QString& subject);
    bool isPreviewing() const;

Q_SIGNALS:
    void previewClosed();

private:
    QHBoxLayout* m_bar = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_quitButton = nullptr;
    int m_buttons = 0; // buttons added after the print button
    QPointer<ReportPreview> m_preview;
};
