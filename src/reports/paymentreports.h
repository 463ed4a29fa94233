#pragma once

#include "payments.h"
#include "reportscreen.h"

// What is owed and paid (payments.h): what customers owe and what is owed to suppliers as of
// a day with its ageing, a customer's statement of account for a period, and the payments of a
// period by method.

// The credit documents with a remainder as of a day (the "to" date; the "from" date is not
// used), receivables (owedReportVariant "0") or payables ("1"): one row per document with its
// remainder in its ageing column; printed per party with the party's totals and the grand
// totals.
class OwedReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit OwedReport(QWidget* parent = nullptr);

    Payments::Direction direction() const;
    double totalOwed() const { return m_total; }

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    void rowsAdded(int first, int count) override;
    void afterRun() override;
    ReportPrintSpec printSpec() override;

private:
    double m_total = 0;
    QDate m_asOf;
    QLabel* m_totalLabel = nullptr;
};

// A customer's statement of account for a period: the balance brought forward, the credit
// documents and the payments of the period (a cancelled payment is paid back on the day it was
// cancelled) with the running balance; the last balance is what the customer owes less what it
// has paid ahead. Printed on Letter under the establishment's name and address.
class StatementReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit StatementReport(QWidget* parent = nullptr);

    double openingBalance() const { return m_opening; }
    double closingBalance() const { return m_closing; }
    ReportPrintSpec printSpec() override;

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    void afterRun() override;
    // The balance due, payable by PromptPay, under the closing balance.
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;

private:
    QString m_customer;
    double m_opening = 0;
    double m_closing = 0;
    QLabel* m_openingLabel = nullptr;
    QLabel* m_closingLabel = nullptr;
};

// Payments received and made in a period, live ones (not cancelled), by method: the cash book
// of the counter.
class PaymentsByMethodReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit PaymentsByMethodReport(QWidget* parent = nullptr);

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    ReportPrintSpec printSpec() override;
};

void registerPaymentReports();
