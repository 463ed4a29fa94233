#pragma once

#include "database.h"
#include "payments.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// Payments received from a customer or made to a supplier: the party's open credit documents
// oldest first with what remains of each, the amount typed and allocated oldest first (or per
// document by hand), the party's payments with a cancel that asks for its reason.
class PaymentScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentScreen(QWidget* parent = nullptr);

    Payments::Direction direction() const;
    QString party() const { return m_party; }

    // Columns of the open documents' grid; the last is typed into.
    enum DocumentColumn { Number, Date, Due, GrandTotal, Paid, Remaining, ThisPayment };

private:
    void choosePartyByCode();
    void readParty();
    void spreadOldestFirst();
    void savePayment();
    void cancelPayment();
    void useCredit();
    void clearParty();

    Database m_db;
    QString m_party;
    QList<Payments::OpenDocument> m_open;
    QList<Payments::PaymentEntry> m_payments;

    QComboBox* m_direction = nullptr;
    QLineEdit* m_partyCode = nullptr;
    QLabel* m_partyName = nullptr;
    QLabel* m_owed = nullptr;
    QLabel* m_credit = nullptr;
    QTableWidget* m_documents = nullptr;
    QLineEdit* m_date = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_chequeNo = nullptr;
    QLineEdit* m_chequeBank = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_memo = nullptr;
    QLineEdit* m_employee = nullptr;
    QTableWidget* m_paymentsGrid = nullptr;
};

void registerPaymentScreen();
