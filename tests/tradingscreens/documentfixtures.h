#pragma once

#include "payments.h"
#include "tradingmode.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// A line of a fixture document: a product of the register, its quantity and price, the project
// it is booked to.
struct FixtureLine {
    QString product;
    double quantity = 0;
    double price = 0;
    QString project = {};
};

// Settles a document of `lines` for `party` through the trading model, as the entry screen
// would, and returns its final number (the mode's first number 000001 when the series is new);
// empty when a line could not be written or the document not settled. Settled in cash unless
// `terms` say credit. The lines take name,
// class, unit, tax rate and stock setting from the register.
QString settleDocument(Database& db, TradingMode mode, const QString& party,
                       const QList<FixtureLine>& lines, double discount = 0,
                       const QString& employee = QStringLiteral("E01"),
                       const QDate& date = QDate(2026, 3, 1),
                       const Payments::Terms& terms = {});
