#pragma once

#include "database.h"
#include "homefigures.h"
#include "storeerror.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// What the charts of the reports draw, read from the store (no window here).
namespace ChartData {

// The months from `from`'s to `to`'s, their first days.
QList<QDate> monthsOf(const QDate& from, const QDate& to);

// Settled sales and purchases a month over from..to (both ends included), each document after
// its discount and before VAT: the figures of the purchase and sale reports of each month.
StoreResult<QList<MonthFigures>> tradeByMonth(Database& db, const QDate& from, const QDate& to);

// Deaths a month over from..to, per project (in project code order; "" for none), from death
// records given as project, date and quantity (the rows of the deaths report).
struct DeathRecord
{
    QString project;
    QDate date;
    double quantity = 0;
};
struct DeathsByMonth
{
    QList<QDate> months;
    QList<QPair<QString, QList<double>>> projects;
};
DeathsByMonth deathsByMonth(const QList<DeathRecord>& deaths, const QDate& from, const QDate& to);

// A product's balance at the end of each day it moved: its opening quantity plus its
// purchases posted to stock, less its sales posted to stock and its deaths, day by day.
StoreResult<QList<QPair<QDate, double>>> stockOverTime(Database& db, const QString& product);

} // namespace ChartData
