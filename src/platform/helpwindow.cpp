/*
 * A help page opens in its own window: open() finds the local file and gives nullptr when it is
 * missing, and the constructor loads it into a text browser whose title names the window.
 */
#include "helpwindow.h"

#include "openexternal.h"
#include "screenactivation.h"

#include <QFileInfo>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HelpWindow* HelpWindow::open(const QString& relativePath, QWidget* parent)
{
    const QString path = OpenExternal::existingLocalFile(relativePath);
    if (path.isEmpty())
        return nullptr;
    return new HelpWindow(path, parent);
}

HelpWindow::HelpWindow(const QString& path, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"helpWindow"_s);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"helpText"_s);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(path));
    // A page without a title falls back to its file name.
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QFileInfo(path).fileName() : title);
    // Following a link retitles the window, except for a page without a title, which keeps the
    // caption before it.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        if (!m_browser->documentTitle().isEmpty())
            ScreenWindow::setCaption(this, m_browser->documentTitle());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works while the focus is anywhere inside this window, and not in other windows.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { ScreenWindow::close(this); });
    resize(900, 640);
}
