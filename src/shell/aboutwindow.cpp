/*
 * Builds a window showing the program's emblem, name, version, a purpose line and a web link above
 * a read-only text box. The box's contents are read again from a file in the current directory
 * each time the window becomes active, so changes to that file show without reopening the window.
 * A left click on the emblem, caught by the window's event filter, and the Escape key both close
 * it through closeScreen.
 */
#include "aboutwindow.h"

#include "maker.h"
#include "openexternal.h"
#include "pictures.h"
#include "programversion.h"
#include "screenactivation.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"TAbout"_s);
    setWindowTitle(Maker::name());

    auto* picture = new QLabel(this);
    picture->setObjectName(u"pictureLabel"_s);
    picture->setPixmap(Pictures::emblem(96));
    picture->setCursor(Qt::PointingHandCursor);
    // A label gives no click signal, so this window filters its events; eventFilter turns a
    // left-button release on it into closing.
    picture->installEventFilter(this);
    m_picture = picture;

    auto* product = new QLabel(u"Norva  AgroNEST"_s, this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(u"Version  "_s + ProgramVersion::text(), this);
    auto* purpose = new QLabel(u"โปรแกรมบริหารเกษตรไฮเทค"_s, this);
    // The address is HTML-escaped before it goes into the anchor, so characters such as & or <
    // show as text.
    auto* link = new QLabel(u"<a href=\"%1\">%1</a>"_s.arg(Maker::webAddress().toHtmlEscaped()),
                            this);
    link->setObjectName(u"webLink"_s);
    link->setTextFormat(Qt::RichText);
    // With no web address the link stays hidden rather than showing an empty anchor.
    link->setVisible(!Maker::webAddress().isEmpty());
    connect(link, &QLabel::linkActivated, this,
            [](const QString& address) { OpenExternal::url(QUrl(address)); });

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"aboutText"_s);
    m_text->setReadOnly(true);
    m_text->setMinimumSize(420, 200);

    auto* words = new QVBoxLayout;
    words->addWidget(product);
    words->addWidget(version);
    words->addWidget(purpose);
    words->addWidget(link);
    words->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(words, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);

    // Escape closes the window, as a click on the picture does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context Escape fires only while focus is in this window or one of its children,
    // such as the text box.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &AboutWindow::closeScreen);

    // The text is read again each time the window becomes active.
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, &AboutWindow::readText);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        closeScreen();
        // Returning true consumes the release, so the label does not handle it further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::readText()
{
    // The file name is resolved against the process's current directory at the time of each read.
    QFile file(QDir::current().absoluteFilePath(textFileName()));
    // A missing text leaves the box empty; the window has nothing else to report.
    if (!file.open(QIODevice::ReadOnly)) {
        m_text->clear();
        return;
    }
    m_text->setPlainText(QString::fromUtf8(file.readAll()));
}

void AboutWindow::closeScreen()
{
    ScreenWindow::close(this);
}
