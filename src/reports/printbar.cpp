/*
 * Builds a report's button bar in one row: the print button at the left, buttons the screen adds
 * right after it, then a spacing, a stretch and "เลิก" at the right. A navigator goes just before
 * the stretch. preview() opens at most one report preview at a time, and its close is passed on as
 * previewClosed().
 */
#include "printbar.h"

#include "report/reportpreview.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

PrintBar::PrintBar(const QString& printCaption, QWidget* parent) : QWidget(parent)
{
    m_bar = new QHBoxLayout(this);
    // No margins, so the bar lines up with the edges of the screen around it.
    m_bar->setContentsMargins(0, 0, 0, 0);
    m_printButton = new QPushButton(printCaption, this);
    m_printButton->setObjectName(u"printButton"_s);
    m_bar->addWidget(m_printButton);
    m_bar->addSpacing(12);
    m_bar->addStretch(1);
    m_quitButton = new QPushButton(u"เลิก"_s, this);
    m_quitButton->setObjectName(u"quitButton"_s);
    m_bar->addWidget(m_quitButton);
}

void PrintBar::addButton(QAbstractButton* button)
{
    button->setParent(this);
    ++m_buttons;
    // Counting from the print button keeps the order of adding: the first added button goes to
    // index 1, the second to index 2, each ahead of the spacing.
    m_bar->insertWidget(m_bar->indexOf(m_printButton) + m_buttons, button);
}

void PrintBar::setNavigator(QWidget* navigator)
{
    // Before the stretch that keeps "เลิก" at the right.
    m_bar->insertWidget(m_bar->count() - 2, navigator);
}

void PrintBar::preview(const LaidOutReport& pages, QWidget* owner, const QString& objectName,
                       const QString& subject)
{
    // m_preview is a QPointer, so it turns null once the preview, deleted on close, is gone; a new
    // preview is then allowed.
    if (m_preview)
        return;
    auto* preview = new ReportPreview(pages, owner);
    preview->setObjectName(objectName);
    if (!subject.isEmpty())
        preview->setSubject(subject);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::finished, this, &PrintBar::previewClosed);
    m_preview = preview;
    // open() shows the dialog window-modal and returns at once; previewClosed() follows from
    // finished().
    preview->open();
}

bool PrintBar::isPreviewing() const
{
    return m_preview;
}
