#pragma once

#include "database.h"
#include "payments.h"
#include "storeerror.h"

#include <QDate>
#include <QList>
#include <QString>

// The farm at a glance, as the home screen shows it on a given day. Nothing here shows a
// window: the figures are read on a connection of the caller's (the home screen reads them on
// a thread of its own). Each trading and farm statement is bound by a date range, so its cost
// follows the period, not the years of history.

// The periods the figures cover, from the day they are read on.
struct HomePeriods
{
    QDate today;

    // The same day of last month (its last day when last month is shorter).
    QDate lastMonthDay() const { return today.addMonths(-1); }
    QDate monthStart() const { return QDate(today.year(), today.month(), 1); }
    QDate lastMonthStart() const { return monthStart().addMonths(-1); }
    // The first day of the chart's first month: twelve months up to this one.
    QDate chartStart() const { return monthStart().addMonths(-11); }
    // The first of the last seven days, today included.
    QDate weekStart() const { return today.addDays(-6); }
};

// Settled sales and purchases of a period: each document after its discount and before VAT
// (as its print shows it), and the number of documents.
struct TradeFigures
{
    double sales = 0;
    double purchases = 0;
    qint64 saleDocuments = 0;
    qint64 purchaseDocuments = 0;
};

struct MonthFigures
{
    QDate month; // its first day
    double sales = 0;
    double purchases = 0;
};

// A stock-tracked product whose balance is at or below its reorder level (a level above 0).
struct ReorderItem
{
    QString code;
    QString name;
    QString kind; // PRO_TYPE
    QString unit;
    double level = 0;
    double balance = 0;
};

// An open project (its time includes today): heads alive now (as in the project results),
// deaths this month and vaccination records of the last seven days.
struct ProjectGlance
{
    QString code;
    QString name;
    double headsAlive = 0;
    double deathsThisMonth = 0;
    qint64 vaccinationsThisWeek = 0;
};

struct HomeFigures
{
    HomePeriods periods;
    TradeFigures today;
    TradeFigures lastMonthDay;   // the same day of last month
    TradeFigures month;          // this month up to today
    TradeFigures lastMonthToDay; // last month up to its same day
    QList<MonthFigures> months;  // twelve, the oldest first; this one up to today
    QList<ReorderItem> reorder;  // in code order
    QList<ProjectGlance> projects; // in code order
    Payments::PastDue receivablesPastDue; // credit sales due before today, still owed
    Payments::PastDue payablesPastDue;    // credit purchases due before today, still owed
};

namespace HomeFiguresReader {

// The month names of the chart and the tiles: "ม.ค. 2569" (Buddhist Era).
QString monthLabel(const QDate& month);

// Every figure of the home screen on `today`.
StoreResult<HomeFigures> read(Database& db, const QDate& today);

// The trade figures of from..to alone (both ends included).
StoreResult<TradeFigures> trade(Database& db, const QDate& from, const QDate& to);

} // namespace HomeFiguresReader
