/*
 * Runs the maintenance screen: compact, repair, backup and restore of the database file through
 * Maintenance, each ending by reading the establishment's name back into a read-only field. The
 * screen owns one Database connection, m_db. openAlone opens it exclusively for a local file or
 * plainly for a server, and compact and repair keep it open for their work. Compact, repair and
 * restore are switched off together by setOperationsEnabled, and they stay off when opening or the
 * operation fails. The backup button is never switched off. readEstablishment reopens the
 * connection after restore has closed it. When the window is first activated it is centred in the
 * MDI area.
 */
#include "maintenancescreen.h"

#include "dialogs.h"
#include "maintenance.h"
#include "screenactivation.h"
#include "serverdialect.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
namespace Text {
const QString title = u" Norva Data Tools"_s;
const QString compact = u"Compact"_s;
const QString compactNote = u"สำหรับแก้ไขฐานข้อมูลที่มีขนาดโตผิดปกติ"_s;
const QString repair = u"Repair"_s;
const QString repairNote = u"สำหรับแก้ไขฐานข้อมูลที่มีปัญหา Index ไม่สามารถค้นหาข้อมูลได้"_s;
const QString backup = u"สำรองข้อมูล"_s;
const QString backupNote = u"เก็บสำเนาฐานข้อมูลไว้ในแฟ้มใหม่ ทำได้ขณะที่เครื่องอื่นยังใช้งานอยู่"_s;
const QString restore = u"กู้คืนข้อมูล"_s;
const QString restoreNote = u"นำแฟ้มสำรองกลับมาใช้แทนฐานข้อมูลปัจจุบัน (ปิดโปรแกรมทุกเครื่องก่อน)"_s;
const QString backupFilter = u"ฐานข้อมูล (*.ABS)"_s;
const QString backedUp = u"สำรองข้อมูลไว้ที่ %1 เรียบร้อยแล้ว"_s;
const QString restoreQuestion = u"กู้คืนข้อมูลจากแฟ้ม %1 แทนข้อมูลปัจจุบันหรือไม่ ?\n"
                                "ข้อมูลปัจจุบันจะถูกเก็บไว้เป็นสำเนาข้างแฟ้มเดิม"_s;
const QString restored = u"กู้คืนข้อมูลเรียบร้อยแล้ว ข้อมูลเดิมเก็บไว้ที่ %1"_s;
const QString serverBackup = u"ฐานข้อมูลอยู่บนเครื่องแม่ข่าย ให้สำรองและกู้คืนด้วยคำสั่ง "
                             "agronest-admin backup และ agronest-admin restore"_s;
const QString establishment = u"สถานประกอบการ"_s;
const QString exit = u"เลิก"_s;
const QString done = u"เสร็จแล้ว ..."_s;
} // namespace Text
} // namespace

MaintenanceScreen::MaintenanceScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Tdata_tools"_s);
    setWindowTitle(Text::title);
    setAttribute(Qt::WA_DeleteOnClose);

    m_compact = new QPushButton(Text::compact, this);
    m_compact->setObjectName(u"compactButton"_s);
    m_repair = new QPushButton(Text::repair, this);
    m_repair->setObjectName(u"repairButton"_s);
    m_backup = new QPushButton(Text::backup, this);
    m_backup->setObjectName(u"backupButton"_s);
    m_restore = new QPushButton(Text::restore, this);
    m_restore->setObjectName(u"restoreButton"_s);
    for (QPushButton* b : {m_compact, m_repair, m_backup, m_restore})
        b->setMinimumWidth(100);
    auto* compactNote = new QLabel(Text::compactNote, this);
    compactNote->setObjectName(u"compactNote"_s);
    auto* repairNote = new QLabel(Text::repairNote, this);
    repairNote->setObjectName(u"repairNote"_s);

    auto* nameLabel = new QLabel(Text::establishment, this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"nameEdit"_s);
    m_name->setReadOnly(true);
    // Wide enough for about 48 average characters of the current font, so a long establishment
    // name fits.
    m_name->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    nameLabel->setBuddy(m_name);

    auto* exit = new QPushButton(Text::exit, this);
    exit->setObjectName(u"exitButton"_s);

    auto* grid = new QGridLayout;
    grid->addWidget(m_compact, 0, 0);
    grid->addWidget(compactNote, 0, 1);
    grid->addWidget(m_repair, 1, 0);
    grid->addWidget(repairNote, 1, 1);
    grid->addWidget(m_backup, 2, 0);
    grid->addWidget(new QLabel(Text::backupNote, this), 2, 1);
    grid->addWidget(m_restore, 3, 0);
    grid->addWidget(new QLabel(Text::restoreNote, this), 3, 1);
    grid->setColumnStretch(1, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(nameRow);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_compact, &QPushButton::clicked, this, &MaintenanceScreen::compact);
    connect(m_repair, &QPushButton::clicked, this, &MaintenanceScreen::repair);
    // The static backUp is given this screen's own connection, so the copy is taken from the same
    // file the screen works on.
    connect(m_backup, &QPushButton::clicked, this, [this] { backUp(m_db); });
    connect(m_restore, &QPushButton::clicked, this, &MaintenanceScreen::restore);
    connect(exit, &QPushButton::clicked, this, &MaintenanceScreen::exitScreen);

    // The call is queued, so centring waits for the pending events; the frame then has the size
    // and place the area gave it.
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, [this](bool first) {
        // Once, after the area has placed the new child window.
        if (first)
            QMetaObject::invokeMethod(this, &MaintenanceScreen::centreInArea,
                                      Qt::QueuedConnection);
    });
}

MaintenanceScreen::~MaintenanceScreen() = default;

QString MaintenanceScreen::doneMessage()
{
    return Text::done;
}

void MaintenanceScreen::setOperationsEnabled(bool enabled)
{
    m_compact->setEnabled(enabled);
    m_repair->setEnabled(enabled);
    m_restore->setEnabled(enabled);
}

// A server database is never copied here; the caller gets false, just as on cancel or failure.
bool MaintenanceScreen::backUp(Database& db)
{
    if (db.isServer()) {
        Ask::information(Text::serverBackup);
        return false;
    }
    const QString folder = QFileInfo(db.filePath()).absolutePath();
    // The offered name comes from Maintenance::backupName for the file's folder and the current
    // time; the save dialog lets the user change it.
    const std::optional<QString> chosen = Dialogs::instance().chooseFile(
        Dialogs::FileUse::Save, Text::backup,
        Maintenance::backupName(folder, QDateTime::currentDateTime()), Text::backupFilter);
    if (!chosen)
        return false;
    const StoreResult<QString> copy = Maintenance::backup(db, *chosen);
    if (copy.error) {
        reportError(copy.error);
        return false;
    }
    // The message shows copy.value, the path Maintenance::backup reports, which need not equal the
    // chosen name.
    Ask::plain(Text::backedUp.arg(QDir::toNativeSeparators(copy.value)));
    return true;
}

void MaintenanceScreen::restore()
{
    if (m_db.isServer()) {
        Ask::information(Text::serverBackup);
        return;
    }
    const QString path = m_db.filePath();
    // The open dialog starts in the folder of the current database file.
    const std::optional<QString> chosen = Dialogs::instance().chooseFile(
        Dialogs::FileUse::Open, Text::restore, QFileInfo(path).absolutePath(), Text::backupFilter);
    if (!chosen
        || !Ask::yesNo(Text::restoreQuestion.arg(QDir::toNativeSeparators(*chosen)),
                       Dialogs::Kind::Warning))
        return;
    // The screen's own connection must not count as a user of the file.
    m_db.close();
    // Filled by Maintenance::restore with where the current data was kept, and shown only on
    // success.
    QString kept;
    if (const StoreError e = Maintenance::restore(*chosen, path, &kept))
        reportError(e);
    else
        Ask::plain(Text::restored.arg(QDir::toNativeSeparators(kept)));
    // Runs on success and on failure; m_db was closed above, so it reopens through openAlone and
    // shows the name from whichever file is now in place.
    readEstablishment();
}

bool MaintenanceScreen::openAlone()
{
    // A server is shared by every workstation and looked after by its own tools.
    if (const StoreError e = m_db.isServer() ? m_db.tryOpen() : Maintenance::openExclusive(m_db)) {
        reportError(e);
        return false;
    }
    return true;
}

// The operations run on the exclusive connection itself, so that no other connection can
// open the file between the check that it is free and the operation.
void MaintenanceScreen::compact()
{
    if (m_db.isServer()) {
        Ask::information(ServerDialect::compactMessage());
        return;
    }
    // Switched off before the open, so a failed exclusive open leaves compact, repair and restore
    // off.
    setOperationsEnabled(false);
    if (!openAlone())
        return;
    if (const StoreError e = Maintenance::compact(m_db)) {
        Ask::plain(e.text);
        reportError(e);
    } else {
        Ask::plain(Text::done);
        // Only a successful compact switches the buttons back on; after an error they stay off.
        setOperationsEnabled(true);
    }
    readEstablishment();
}

void MaintenanceScreen::repair()
{
    if (m_db.isServer()) {
        Ask::information(ServerDialect::repairMessage());
        return;
    }
    setOperationsEnabled(false);
    // A file the engine cannot read at all is repaired, not reported as in use.
    const StoreError opened = Maintenance::openExclusive(m_db);
    // An error that isDamagedFile accepts goes on to the repair; any other error ends here with
    // the buttons still off.
    if (opened && !Maintenance::isDamagedFile(opened)) {
        reportError(opened);
        return;
    }
    const Maintenance::RepairResult r = Maintenance::repair(m_db);
    // A non-empty log means rows or indexes needed attention; an empty log means a clean repair.
    if (!r.log.isEmpty()) {
        Ask::error(r.log);
        Ask::plain(r.log);
    } else {
        Ask::plain(Text::done);
    }
    // Rows were lost: the owner decides whether the rebuilt file takes the old one's place.
    if (!r.rebuiltCopy.isEmpty()
        && Ask::yesNo(u"ซ่อมได้บางส่วน มีข้อมูลสูญหาย (ดูรายงาน)\nใช้แฟ้มที่ซ่อมแล้ว %1 แทนแฟ้ม %2 "
                      "หรือไม่ ? (แฟ้มเดิมเก็บไว้เป็น %3)"_s.arg(r.rebuiltCopy, r.path,
                                                                r.originalCopy),
                      Dialogs::Kind::Warning)) {
        if (const StoreError e = Maintenance::adoptRebuilt(m_db, r.rebuiltCopy))
            reportError(e);
        else
            Ask::plain(Text::done);
    }
    // Reached whether or not the rebuilt copy was adopted, so the buttons come back after every
    // repair that got past the open.
    setOperationsEnabled(true);
    readEstablishment();
}

void MaintenanceScreen::readEstablishment()
{
    // A connection that is still open is reused; otherwise it is opened alone, and on failure the
    // field keeps its old text.
    if (!m_db.isOpen() && !openAlone())
        return;
    const StoreResult<QVariant> name = m_db.firstValue(u"Select of_name from orbitsys"_s);
    if (name.error) {
        reportError(name.error);
        return;
    }
    m_name->setText(name.value.toString());
}

void MaintenanceScreen::exitScreen()
{
    ScreenWindow::close(this);
}

void MaintenanceScreen::centreInArea()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Without an MDI frame or area, for example when the widget is shown on its own, nothing is
    // moved.
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    frame->adjustSize();
    const QSize space = area->viewport()->size();
    // Example: a viewport of 1000 by 700 and a frame of 400 by 300 give (300, 200); a frame wider
    // or taller than the viewport is pinned to 0 on that side.
    frame->move(qMax(0, (space.width() - frame->width()) / 2),
                qMax(0, (space.height() - frame->height()) / 2));
}
