#pragma once

#include "settingsscreen.h"

#include <QImage>
#include <QList>
#include <QSqlRecord>

class QLabel;
class QLineEdit;

// The establishment screen: name, tax number and address of the one row of orbitsys, which head
// the printed documents and the tax reports, beside the logo picture of the working folder.
//
// Save refuses a malformed taxpayer number, branch (taxpartyid.h) or PromptPay identifier
// (promptpay.h; empty means no QR code on any document) and writes the twelve columns of its
// fields (the hidden OF_ADD0 as it was read) to the row found
// by its OF_ID, through the shared edit error handler. Cancel leaves what was typed in the
// fields until the row is read again; nothing is written.
class EstablishmentSettings final : public SettingsScreen
{
    Q_OBJECT

public:
    explicit EstablishmentSettings(QWidget* parent = nullptr);
    ~EstablishmentSettings() override;

    static QString logoFileName() { return QStringLiteral("my_logo.jpg"); }

    // The field of `column` ("OF_NAME" ... "OF_ADD0").
    QLineEdit* field(const QString& column) const;
    QImage logo() const { return m_logo; }

protected:
    void firstActivation() override;
    bool readRow() override;
    bool hasRow() const override { return !m_row.isEmpty(); }
    void setEditable(bool editable) override;
    bool storeRow() override;
    void cancelEdit() override {}

private:
    struct Field
    {
        QString column;
        QLineEdit* edit = nullptr;
    };

    void showRow();
    void loadLogo();
    void focusNext(int index);

    QList<Field> m_fields;
    QSqlRecord m_row;
    QImage m_logo;
    QLabel* m_logoLabel = nullptr;
};
