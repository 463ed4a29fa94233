#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help: a page of the working folder shown in a browser of its own, whose links
// to other pages of the folder open in it too (web addresses go to the desktop's browser).
// Escape closes it.
class HelpWindow final : public QWidget
{
    Q_OBJECT

public:
    // A new window (owned by the caller) showing `relativePath` of the working folder (the
    // current folder); nullptr, after an error box naming the file, when the page is missing.
    static HelpWindow* open(const QString& relativePath, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

private:
    HelpWindow(const QString& path, QWidget* parent);

    QTextBrowser* m_browser = nullptr;
};
