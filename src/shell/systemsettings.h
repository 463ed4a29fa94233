#pragma once

#include "settingsscreen.h"

#include <QList>
#include <QPointer>
#include <QSqlRecord>

class QLineEdit;
class SettingChoice;

// The system settings screen: document-number prefixes, the choice and form of printed
// documents, the print offsets and the cash-drawer port, in the one row of farmsys.
//
// Save checks the two sale prefixes (four characters once the blanks around them are gone),
// writes the row through the shared post error handler, then reads the skin number of the
// stored row as start-up does. The values take effect when the program starts again, which the
// screen says whenever it closes, whichever way it is closed.
class SystemSettings final : public SettingsScreen
{
    Q_OBJECT

public:
    explicit SystemSettings(QWidget* parent = nullptr);
    ~SystemSettings() override;

    static QString closingMessage();
    static QString shortPrefixMessage();

    // The value the control of `column` holds: the text of a line, the value of the chosen
    // entry of a choice (the stored value while none is chosen).
    QString value(const QString& column) const;
    // The skin number read after the last save; 0 before.
    int skin() const { return m_skin; }

protected:
    void firstActivation() override;
    bool readRow() override;
    bool hasRow() const override { return !m_row.isEmpty(); }
    void setEditable(bool editable) override;
    bool storeRow() override;
    void cancelEdit() override { showRow(); }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow();
    void showClosingMessage();
    QLineEdit* line(const QString& column) const;
    QWidget* buildPrefixes();

    QList<SettingChoice*> m_choices;
    QList<QLineEdit*> m_lines; // object name: lower-case column + "Edit"
    QSqlRecord m_row;
    int m_skin = 0;
    bool m_closingShown = false;
    QPointer<QWidget> m_watchedWindow;
};
