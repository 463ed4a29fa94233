#pragma once

#include "database.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The maintenance screen: compacts or repairs the database file (Maintenance), then shows the
// establishment's name read back from it.
//
// Both operations need the file to itself: the screen opens its connection exclusively, which
// fails while any other window, program or computer has the file open, and keeps it so until
// it closes. When the exclusive open fails the store's error is shown and both operation buttons
// stay disabled until the screen is opened again.
class MaintenanceScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenanceScreen(QWidget* parent = nullptr);
    ~MaintenanceScreen() override;

    static QString doneMessage();

public Q_SLOTS:
    void compact();
    void repair();
    void exitScreen();

private:
    bool openAlone();
    void setOperationsEnabled(bool enabled);
    void readEstablishment();
    void centreInArea();

    Database m_db;
    QPushButton* m_compact = nullptr;
    QPushButton* m_repair = nullptr;
    QLineEdit* m_name = nullptr;
};
