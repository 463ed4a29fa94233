#pragma once

#include "database.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The maintenance screen: compacts or repairs the database file, backs it up or restores a
// backup in its place (Maintenance), then shows the establishment's name read back from it.
//
// Compact, repair and restore need the file to itself: the screen opens its connection
// exclusively, which fails while any other window, program or computer has the file open, and
// keeps it so until it closes. When the exclusive open fails the store's error is shown and
// those buttons stay disabled until the screen is opened again. A backup is taken while others
// go on working.
class MaintenanceScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenanceScreen(QWidget* parent = nullptr);
    ~MaintenanceScreen() override;

    static QString doneMessage();
    // Asks where to keep a copy of `db`'s file (a new dated name in its folder offered first)
    // and takes it while others go on working; says where it went. False when cancelled or
    // failed (the error shown).
    static bool backUp(Database& db);

public Q_SLOTS:
    void compact();
    void repair();
    void restore();
    void exitScreen();

private:
    bool openAlone();
    void setOperationsEnabled(bool enabled);
    void readEstablishment();
    void centreInArea();

    Database m_db;
    QPushButton* m_compact = nullptr;
    QPushButton* m_repair = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
    QLineEdit* m_name = nullptr;
};
