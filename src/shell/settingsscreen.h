#pragma once

#include "database.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The frame shared by the two settings screens, each of which edits the one row of its table:
// the tool bar of the register screens reduced to edit, Refresh, cancel, save and exit (nothing
// is added or deleted, and there is only one row to move to), the browse and edit states, and
// the screen's own connection to the database.
//
// Browse ("normal"): edit, Refresh and exit enabled, cancel and save disabled, the fields
// read-only. Edit: the other way round. Only the first activation of the window does anything
// (firstActivation()).
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    enum class State { Normal, Edit };

    State state() const { return m_state; }
    QString stateText() const; // "normal" or "edit"

public Q_SLOTS:
    // The window became the active window; only the first time counts.
    void activate();

    void editRow();
    void refresh();
    void cancel();
    void save();
    void exitScreen();

protected:
    SettingsScreen(const QString& objectName, const QString& title, QWidget* parent);

    // What the first activation does besides putting the screen in browse.
    virtual void firstActivation() {}
    // Reads the row and shows it; false when it could not be read (already reported).
    virtual bool readRow() = 0;
    // Whether there is a row to edit.
    virtual bool hasRow() const = 0;
    virtual void setEditable(bool editable) = 0;
    // Checks and writes the row; false keeps the edit going.
    virtual bool storeRow() = 0;
    // What cancel does to the fields.
    virtual void cancelEdit() = 0;

    Database& database() { return m_db; }
    // Sets the state, its buttons and the fields' read-only switches (members call it once at
    // the end of their constructor).
    void setState(State state);
    // Where the screen puts its fields, under the tool bar.
    QVBoxLayout* body() const { return m_body; }

private:
    QToolButton* addToolButton(const QString& objectName, const QString& text,
                               const QString& hint, void (SettingsScreen::*slot)());
    void applyState();
    void applyButtons();

    Database m_db;
    State m_state = State::Normal;
    bool m_activated = false;
    QHBoxLayout* m_toolLayout = nullptr;
    QVBoxLayout* m_body = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_cancel = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_exit = nullptr;
};
