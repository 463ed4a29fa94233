/*
 * Implements the program's Dialogs with Qt boxes over the active window, and installs two
 * application-wide helpers: a translator that answers Qt's own dialog texts from a fixed Thai
 * table, and an event filter that enlarges each Qt file dialog as it is shown and fits its
 * columns. message and question pick the box's icon through iconOf. input, secret and chooseFile
 * return std::nullopt when the user cancels.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Thai for the texts of Qt's dialogs, by Qt's context and English text. A '&' marks the key
// that presses a button with Alt, as in the English text.
class ThaiQtTexts final : public QTranslator
{
public:
    explicit ThaiQtTexts(QObject* parent) : QTranslator(parent)
    {
        // Keys join the context and the English text with the character U+001F, which none of the
        // texts contain, so the same English text under two contexts ("Cancel" under
        // QPlatformTheme and QFileDialog) keeps two entries.
        const auto add = [this](const char* context, const char* english, const QString& thai) {
            m_texts.insert(QString::fromLatin1(context) + u'\x1f' + QString::fromLatin1(english),
                           thai);
        };
        // The standard buttons of message boxes, input boxes and button rows.
        const char* buttons = "QPlatformTheme";
        add(buttons, "OK", u"ตกลง"_s);
        add(buttons, "Cancel", u"ยกเลิก"_s);
        add(buttons, "&Yes", u"ใช่ (&Y)"_s);
        add(buttons, "&No", u"ไม่ใช่ (&N)"_s);
        add(buttons, "Yes to &All", u"ใช่ทั้งหมด (&A)"_s);
        add(buttons, "N&o to All", u"ไม่ใช่ทั้งหมด (&O)"_s);
        add(buttons, "Save", u"บันทึก"_s);
        add(buttons, "Save All", u"บันทึกทั้งหมด"_s);
        add(buttons, "Open", u"เปิด"_s);
        add(buttons, "Close", u"ปิด"_s);
        add(buttons, "Discard", u"ไม่บันทึก"_s);
        add(buttons, "Apply", u"ใช้"_s);
        add(buttons, "Reset", u"ตั้งใหม่"_s);
        add(buttons, "Restore Defaults", u"คืนค่าเดิม"_s);
        add(buttons, "Help", u"วิธีใช้"_s);
        add(buttons, "Abort", u"หยุด"_s);
        add(buttons, "Retry", u"ลองใหม่"_s);
        add(buttons, "Ignore", u"ข้าม"_s);
        // The file dialog.
        const char* files = "QFileDialog";
        add(files, "Look in:", u"ค้นใน:"_s);
        add(files, "File &name:", u"ชื่อแฟ้ม (&N):"_s);
        add(files, "Files of type:", u"ชนิดแฟ้ม:"_s);
        add(files, "&Open", u"เปิด (&O)"_s);
        add(files, "&Save", u"บันทึก (&S)"_s);
        add(files, "&Choose", u"เลือก (&C)"_s);
        add(files, "Cancel", u"ยกเลิก"_s);
        add(files, "Open", u"เปิด"_s);
        add(files, "Save As", u"บันทึกเป็น"_s);
        add(files, "Directory:", u"โฟลเดอร์:"_s);
        add(files, "Back", u"ย้อนกลับ"_s);
        add(files, "Forward", u"ไปข้างหน้า"_s);
        add(files, "Parent Directory", u"โฟลเดอร์ที่อยู่เหนือขึ้นไป"_s);
        add(files, "Create New Folder", u"สร้างโฟลเดอร์ใหม่"_s);
        add(files, "List View", u"แสดงเป็นรายการ"_s);
        add(files, "Detail View", u"แสดงรายละเอียด"_s);
        add(files, "New Folder", u"โฟลเดอร์ใหม่"_s);
        add(files, "&New Folder", u"โฟลเดอร์ใหม่ (&N)"_s);
        add(files, "&Rename", u"เปลี่ยนชื่อ (&R)"_s);
        add(files, "&Delete", u"ลบ (&D)"_s);
        add(files, "Show &hidden files", u"แสดงแฟ้มที่ซ่อนไว้ (&H)"_s);
        add(files, "All Files (*)", u"ทุกแฟ้ม (*)"_s);
        add(files, "My Computer", u"คอมพิวเตอร์"_s);
        add(files, "Computer", u"คอมพิวเตอร์"_s);
        // The side bar's entry for the whole computer, and the kinds shown for folders.
        add("QFileSystemModel", "Computer", u"คอมพิวเตอร์"_s);
        add("QFileSystemModel", "My Computer", u"คอมพิวเตอร์"_s);
        add("QAbstractFileIconProvider", "Folder", u"โฟลเดอร์"_s);
        add("QAbstractFileIconProvider", "Drive", u"ไดรฟ์"_s);
        // The Thai text keeps %1 where the English text has it, so the file name filled into the
        // text still lands in it.
        add(files, "%1 already exists.\nDo you want to replace it?",
            u"มีแฟ้ม %1 อยู่แล้ว\nต้องการเขียนทับหรือไม่"_s);
        add(files, "Are you sure you want to delete '%1'?", u"ต้องการลบ '%1' หรือไม่"_s);
        // The columns of the file dialog's detail view.
        const char* model = "QFileSystemModel";
        add(model, "Name", u"ชื่อ"_s);
        add(model, "Size", u"ขนาด"_s);
        add(model, "Type", u"ชนิด"_s);
        add(model, "Kind", u"ชนิด"_s);
        add(model, "Date Modified", u"วันที่แก้ไข"_s);
    }

    // Tells Qt that the translator holds texts; the base QTranslator, with no file loaded, counts
    // itself empty.
    bool isEmpty() const override { return false; }

    // An unknown pair returns a null QString, which leaves Qt's English text in place; the
    // disambiguation and plural count are ignored, so every variant of a text gets the same Thai.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        return m_texts.value(QString::fromLatin1(context) + u'\x1f'
                             + QString::fromLatin1(sourceText));
    }

private:
    QHash<QString, QString> m_texts;
};

// Gives every file dialog of Qt's own a size that shows its side bar and the columns of its
// detail view whole: it first opens at 623x427, where the names and dates are cut.
class FileDialogSizer final : public QObject
{
public:
    using QObject::QObject;

    // Installed on the application, it sees events of every object; it acts only on the Show of a
    // QFileDialog and always passes the event on, so the dialog still shows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                enlarge(dialog);
                fitColumns(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // At least about 960x600, within the screen's free area, around the same centre.
    static void enlarge(QFileDialog* dialog)
    {
        // Without a screen, a 1024x700 area at the origin is used as the free area.
        const QScreen* screen = dialog->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
        // The goal is 960x600, capped at 90% of the free width and 85% of its height: a 1366x728
        // free area gives min(960,1229)=960 by min(600,618)=600, and a 1024x700 one gives 921x595.
        const QSize usable(std::min(960, room.width() * 9 / 10),
                           std::min(600, room.height() * 85 / 100));
        // A dialog at least that large both ways is left alone; otherwise expandedTo keeps the
        // larger of each dimension, so only the short side grows.
        if (dialog->width() >= usable.width() && dialog->height() >= usable.height())
            return;
        QRect frame = dialog->geometry();
        const QPoint centre = frame.center();
        frame.setSize(frame.size().expandedTo(usable));
        // The grown frame keeps the old centre, then is pushed back inside the free area. The
        // std::max keeps each upper bound no smaller than the lower one, so std::clamp stays valid
        // when the frame is wider or taller than the area; the frame then aligns with the area's
        // left or top.
        frame.moveCenter(centre);
        frame.moveLeft(std::clamp(frame.left(), room.left(),
                                  std::max(room.left(), room.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), room.top(),
                                 std::max(room.top(), room.bottom() - frame.height())));
        dialog->setGeometry(frame);
    }

    // The side bar as wide as its places; the name column takes the room the other columns
    // leave, they are as wide as their content.
    static void fitColumns(QFileDialog* dialog)
    {
        // The side bar and splitter are found by object name; when either is missing, or the
        // splitter has other than two panes, only the column step runs.
        auto* places = dialog->findChild<QListView*>(u"sidebar"_s);
        auto* splitter = dialog->findChild<QSplitter*>(u"splitter"_s);
        if (places && splitter && splitter->count() == 2) {
            // The widest place name, plus both frame borders, plus room for a vertical scroll bar.
            const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth()
                               + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            QList<int> sizes = splitter->sizes();
            if (sizes.at(0) < wanted) {
                // The extra width is taken from the second pane, so the total stays the same:
                // panes of 120 and 503 with 180 wanted become 180 and 443.
                sizes = {wanted, sizes.at(0) + sizes.at(1) - wanted};
                splitter->setSizes(sizes);
            }
        }
        auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
        if (!view)
            return;
        QHeaderView* header = view->header();
        // With last-section stretch off, the spare width goes to the name column instead of the
        // last column.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
};

// The return after the switch covers a value outside the enumerators.
QMessageBox::Icon iconOf(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Plain:
        return QMessageBox::NoIcon;
    case Dialogs::Kind::Information:
        return QMessageBox::Information;
    case Dialogs::Kind::Warning:
        return QMessageBox::Warning;
    case Dialogs::Kind::Error:
        return QMessageBox::Critical;
    case Dialogs::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Both objects are owned by qApp.
void QtDialogs::installThaiTexts()
{
    QCoreApplication::installTranslator(new ThaiQtTexts(qApp));
    qApp->installEventFilter(new FileDialogSizer(qApp));
}

void QtDialogs::message(Kind kind, const QString& text, const QString& title)
{
    // The box is modal over the active window, or has no parent when none is active; it has only
    // OK, so the result of exec is not read.
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool QtDialogs::question(Kind kind, const QString& text, const QString& title)
{
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Enter answers Yes; any other way of closing the box returns false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& label,
                                        const QString& value)
{
    // ok tells a cancel, returned as std::nullopt, apart from an accepted empty text.
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, label,
                                               QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::secret(const QString& title, const QString& label)
{
    bool ok = false;
    // Password echo hides what is typed; the box always starts empty.
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, label,
                                               QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::chooseFile(FileUse use, const QString& title,
                                             const QString& suggested, const QString& filter)
{
    // `suggested` is the starting path; an empty result means the dialog was cancelled.
    const QString chosen = use == FileUse::Save
        ? QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter)
        : QFileDialog::getOpenFileName(QApplication::activeWindow(), title, suggested, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
