// A day at the counter: screens open at a usable size and keep it, a sale can be made by keys
// alone, focused buttons take Enter and show their focus, and Qt's own dialogs speak Thai. The
// application is set up as the program sets it up.
#include "application.h"
#include "database.h"
#include "documententryscreen.h"
#include "mainwindow.h"
#include "menuharness.h"
#include "screens.h"
#include "sharedstate.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Resizes the shown main window and lets its window area follow.
bool resizeMain(MainWindow* main, QSize size)
{
    main->resize(size);
    return QTest::qWaitFor([&] { return main->size() == size; });
}

} // namespace

class tst_Usability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void openedSizes_data();
    void openedSizes();
    void farmEntryPanelWhole_data();
    void farmEntryPanelWhole();
    void sizesRemembered();
    void menuKeys();
    void saleByKeysAlone();
    void focusedButton();
    void qtButtonsInThai_data();
    void qtButtonsInThai();
    void fileDialogInThai();
};

void tst_Usability::initTestCase()
{
    setUpApplication();
    registerAllScreens();
}

void tst_Usability::init()
{
    resetSharedState();
}

void tst_Usability::openedSizes_data()
{
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QSize>("designed"); // the size the screen is laid out for; none: its hint

    const struct
    {
        const char* entry;
        QSize designed;
    } screens[] = {{"mnuSaleFlat", {980, 640}},  {"mnuEditSaleVat", {900, 640}},
                   {"mnuVacine", {}},    {"mnuRefCust", {}},
                   {"mnuRefAnimal", {}},         {"mnuRepSaleDate", {760, 520}},
                   {"mnuRepFindProduct", {860, 560}}};
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QByteArray at = QByteArray::number(size.width()) + 'x'
                              + QByteArray::number(size.height());
        for (const auto& screen : screens)
            QTest::addRow("%s at %s", screen.entry, at.constData())
                << size << QString::fromLatin1(screen.entry) << screen.designed;
    }
}

// A screen opens within the window area, at no less than the size it is laid out for and its
// content asks for (or maximised when that does not fit); the entry screen's grid shows every
// column, and so does the product finder's list.
void tst_Usability::openedSizes()
{
    QFETCH(QSize, mainSize);
    QFETCH(QString, entry);
    QFETCH(QSize, designed);
    MenuHarness h;
    MainWindow* main = h.showMain(1);
    QVERIFY(main);
    QVERIFY(resizeMain(main, mainSize));
    QVERIFY(h.openFromMenu(entry));

    QWidget* viewport = main->mdiArea()->viewport();
    QVERIFY2(viewport->rect().contains(h.sub->geometry()),
             qPrintable(u"%1,%2 %3x%4"_s.arg(h.sub->x())
                            .arg(h.sub->y())
                            .arg(h.sub->width())
                            .arg(h.sub->height())));
    if (!h.sub->isMaximized()) {
        const QSize wanted = designed.isValid() ? designed.expandedTo(h.screen->sizeHint())
                                                : h.screen->sizeHint();
        QVERIFY2(h.screen->width() >= wanted.width() && h.screen->height() >= wanted.height(),
                 qPrintable(u"%1x%2 < %3x%4"_s.arg(h.screen->width())
                                .arg(h.screen->height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
    }
    // The entry screen's lines and the finder's list show every column (the area has room).
    for (const QString& name : {u"linesGrid"_s, u"resultView"_s}) {
        auto* grid = h.screen->findChild<QTableView*>(name);
        if (!grid || !grid->isVisible())
            continue;
        // The window widens once the area has placed it.
        QTRY_VERIFY(!grid->horizontalScrollBar()->isVisible());
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(u"%1: %2 > %3"_s.arg(name)
                                .arg(grid->horizontalHeader()->length())
                                .arg(grid->viewport()->width())));
    }
}

void tst_Usability::farmEntryPanelWhole_data()
{
    QTest::addColumn<QSize>("mainSize");
    QTest::addColumn<QString>("entry");
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        for (const char* entry : {"mnuVacine", "mnuIll", "mnuDead"})
            QTest::addRow("%s at %dx%d", entry, size.width(), size.height())
                << size << QString::fromLatin1(entry);
    }
}

// Adding a farm record shows the entry panel whole, in view, with no field, list or button
// below the size it needs; where the window area has the room the screen opens at the size
// that shows it without scrolling.
void tst_Usability::farmEntryPanelWhole()
{
    QFETCH(QSize, mainSize);
    QFETCH(QString, entry);
    MenuHarness h(true);
    MainWindow* main = h.showMain(1);
    QVERIFY(main);
    QVERIFY(resizeMain(main, mainSize));
    QVERIFY(h.openFromMenu(entry));
    const QSize area = main->mdiArea()->viewport()->size();
    const QSize whole = h.screen->sizeHint() + (h.sub->size() - h.screen->size());
    if (whole.width() <= area.width() && whole.height() <= area.height())
        QVERIFY(!h.sub->isMaximized() && h.sub->height() >= whole.height());

    QVERIFY(h.click(u"addButton"_s));
    auto* panel = h.screen->findChild<QWidget*>(u"entryPanel"_s);
    QVERIFY(panel && panel->isVisible());
    auto* scroll = h.screen->findChild<QScrollArea*>(u"pageScroll"_s);
    QVERIFY(scroll);
    const QRect inView(panel->mapTo(scroll->viewport(), QPoint(0, 0)), panel->size());
    QVERIFY2(scroll->viewport()->rect().contains(inView),
             qPrintable(u"%1,%2 %3x%4"_s.arg(inView.x()).arg(inView.y()).arg(inView.width())
                            .arg(inView.height())));
    int checked = 0;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                                 || qobject_cast<QAbstractButton*>(w)
                                 || qobject_cast<QAbstractScrollArea*>(w)))
            continue;
        if ((qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            || qobject_cast<QHeaderView*>(w))
            continue; // parts of a drop-down list or a grid, measured with it
        const QSize needs = w->minimumSizeHint().expandedTo(w->minimumSize());
        QVERIFY2(w->width() >= needs.width() && w->height() >= needs.height(),
                 qPrintable(u"%1 %2x%3 < %4x%5"_s.arg(w->objectName())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(needs.width())
                                .arg(needs.height())));
        ++checked;
    }
    QVERIFY(checked >= 8);
}

// A screen's size and the main window's are there again on the next opening.
void tst_Usability::sizesRemembered()
{
    MenuHarness h;
    MainWindow* main = h.showMain(1);
    QVERIFY(main);
    QVERIFY(resizeMain(main, QSize(1366, 768)));

    QVERIFY(h.openFromMenu(u"mnuRefCust"_s));
    const QSize chosen = h.sub->size() + QSize(40, 30);
    h.sub->resize(chosen);
    h.sub->close();
    QVERIFY(h.openFromMenu(u"mnuRefCust"_s));
    QCOMPARE(h.sub->size(), chosen);

    h.sub->showMaximized();
    h.sub->close();
    QVERIFY(h.openFromMenu(u"mnuRefCust"_s));
    QVERIFY(h.sub->isMaximized());

    QVERIFY(resizeMain(main, QSize(1200, 700)));
    main->close();
    MainWindow again;
    again.showAsLastTime();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), QSize(1200, 700));
    again.close();
}

// F10 and Alt reach the menu bar; a screen's key does nothing while its menu is switched off.
void tst_Usability::menuKeys()
{
    MenuHarness h;
    MainWindow* main = h.showMain(0);
    QVERIFY(main);
    QTest::keyClick(main, Qt::Key_F2);
    QVERIFY(main->mdiArea()->subWindowList().isEmpty());

    QTest::keyClick(main, Qt::Key_F10);
    QVERIFY(main->menuBar()->activeAction());
    QCOMPARE(main->menuBar()->activeAction()->objectName(), u"mnuLogin"_s);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(main->menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!main->menuBar()->activeAction());

    QTest::keyPress(main, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(main, Qt::Key_Alt);
    QVERIFY(main->menuBar()->activeAction());
}

// From the menu key to the settled document with keys alone: F2 opens the sale, the customer's
// code and Enter choose the customer, Enter adds a line, the product's code and Enter walk the
// line's figures to its save button, Enter saves it, and F9 settles.
void tst_Usability::saleByKeysAlone()
{
    MenuHarness h(true);
    MainWindow* main = h.showMain(1);
    QVERIFY(main);
    QVERIFY(resizeMain(main, QSize(1366, 768)));
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    };
    const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
    const auto type = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };

    QTest::keyClick(main, Qt::Key_F2);
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
    auto* entry =
        qobject_cast<DocumentEntryScreen*>(main->mdiArea()->subWindowList().first()->widget());
    QVERIFY(entry);
    QTRY_VERIFY(entry->mode().has_value());
    QCOMPARE(sharedState().tradingMode, u"1"_s);
    QList<QString> printed;
    entry->setPrintHook([&printed](const QString& number, TradingMode) { printed << number; });

    QTRY_COMPARE(focused(), u"partyCode"_s);
    type(u"C0001"_s);
    press(Qt::Key_Return);
    QCOMPARE(focused(), u"addLineButton"_s);
    press(Qt::Key_Return);
    QCOMPARE(focused(), u"searchText"_s);
    type(u"GD-002"_s);
    for (const QString& next : {u"quantity"_s, u"price"_s, u"discountRate"_s, u"amount"_s,
                                u"saveButton"_s}) {
        press(Qt::Key_Return);
        QCOMPARE(focused(), next);
    }
    press(Qt::Key_Return);
    QCOMPARE(entry->lines().size(), 1);
    QCOMPARE(focused(), u"addLineButton"_s);

    h.dialogs.answer({true});
    h.dialogs.answerInput({u"000001"_s});
    press(Qt::Key_F9);
    QCOMPARE(h.dialogs.unansweredQuestions, 0);
    QCOMPARE(printed.size(), 1);
    // The settled document holds the line, under the number printed.
    Database db;
    const StoreResult<QVariant> lines = db.firstValue(
        u"SELECT count(*) FROM outstock WHERE bill_no = :p AND accessory_no = 'GD-002' "
        "AND fg_clear = '0'"_s,
        {{u":p"_s, printed.value(0)}});
    QVERIFY2(lines.ok(), qPrintable(lines.error.text));
    QCOMPARE(lines.value.toInt(), 1);
}

// A focused button takes Enter, and shows its focus however the focus came to it.
void tst_Usability::focusedButton()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QPushButton(u"บันทึก"_s, &window);
    auto* second = new QPushButton(u"ยกเลิก"_s, &window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int pressed = 0;
    connect(first, &QPushButton::clicked, this, [&pressed] { ++pressed; });

    second->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = first->grab().toImage();
    first->setFocus(Qt::MouseFocusReason);
    QVERIFY(first->hasFocus());
    QVERIFY(first->grab().toImage() != unfocused);

    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Enter);
    QCOMPARE(pressed, 2);
}

void tst_Usability::qtButtonsInThai_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("yes") << int(QMessageBox::Yes) << u"ใช่ (&Y)"_s;
    QTest::newRow("no") << int(QMessageBox::No) << u"ไม่ใช่ (&N)"_s;
    QTest::newRow("ok") << int(QMessageBox::Ok) << u"ตกลง"_s;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << u"ยกเลิก"_s;
    QTest::newRow("save") << int(QMessageBox::Save) << u"บันทึก"_s;
    QTest::newRow("open") << int(QMessageBox::Open) << u"เปิด"_s;
    QTest::newRow("close") << int(QMessageBox::Close) << u"ปิด"_s;
}

void tst_Usability::qtButtonsInThai()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, u"agroNEST"_s, u"?"_s,
                    QMessageBox::StandardButton(button));
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    QDialogButtonBox row{QDialogButtonBox::StandardButton(button)};
    QCOMPARE(row.button(QDialogButtonBox::StandardButton(button))->text(), text);
}

void tst_Usability::fileDialogInThai()
{
    QFileDialog dialog(nullptr, u"บันทึก PDF"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.findChild<QLabel*>(u"lookInLabel"_s)->text(), u"ค้นใน:"_s);
    QCOMPARE(dialog.findChild<QLabel*>(u"fileNameLabel"_s)->text(), u"ชื่อแฟ้ม (&N):"_s);
    QCOMPARE(dialog.findChild<QLabel*>(u"fileTypeLabel"_s)->text(), u"ชนิดแฟ้ม:"_s);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
    QVERIFY(buttons);
    QStringList accept;
    for (QAbstractButton* b : buttons->buttons()) {
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            accept << b->text();
    }
    QCOMPARE(accept, QStringList{u"บันทึก (&S)"_s});
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"ยกเลิก"_s);

    // Shown, the side bar names the computer and a folder's kind reads in Thai, and the detail
    // view's columns fit whole.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(u"เอกสาร"_s));
    dialog.setDirectory(folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // About 960x600, or most of a smaller screen.
    const QRect room = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.width() >= std::min(900, room.width() * 8 / 10)
                 && dialog.height() >= std::min(560, room.height() * 8 / 10)
                 && room.contains(dialog.geometry()),
             qPrintable(u"%1x%2 on %3x%4"_s.arg(dialog.width()).arg(dialog.height())
                            .arg(room.width()).arg(room.height())));
    auto* sidebar = dialog.findChild<QListView*>(u"sidebar"_s);
    QVERIFY(sidebar);
    QStringList places;
    for (int row = 0; row < sidebar->model()->rowCount(); ++row)
        places << sidebar->model()->index(row, 0).data().toString();
    QVERIFY2(places.contains(u"คอมพิวเตอร์"_s), qPrintable(places.join(u", "_s)));
    QVERIFY(sidebar->viewport()->width() >= sidebar->sizeHintForColumn(0));
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files);
    const QModelIndex sub = files->index(QDir(folder.path()).filePath(u"เอกสาร"_s));
    QTRY_COMPARE(files->index(sub.row(), 2, sub.parent()).data().toString(), u"โฟลเดอร์"_s);
    auto* view = dialog.findChild<QTreeView*>(u"treeView"_s);
    QVERIFY(view);
    QHeaderView* header = view->header();
    QTRY_VERIFY(header->length() <= view->viewport()->width());
    for (int c = 0; c < header->count(); ++c) {
        const QString title = files->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(title),
                 qPrintable(title));
    }
    dialog.close();
}

QTEST_MAIN(tst_Usability)
#include "tst_usability.moc"
