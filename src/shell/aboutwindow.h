#pragma once

#include <QWidget>

class QPlainTextEdit;

// The about window: the program's name and version, the maker's web address, and the about
// text of the working folder, read again each time the window becomes active. A click on the
// picture closes it.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);

    static QString textFileName() { return QStringLiteral("agronest10LC.txt"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readText();
    void closeScreen();

    QPlainTextEdit* m_text = nullptr;
    QWidget* m_picture = nullptr;
};
