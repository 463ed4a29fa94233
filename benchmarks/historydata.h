#pragma once

#include "database.h"

#include <QString>

// The large history the benchmarks run on: products of three kinds (one in twenty not
// stock-tracked), purchase and sale lines in documents of four spread over `days` days
// from 2025-01-01, two years by default (40 projects and some lines without one) and death records; with `documents`
// also the document headers (every other document in the VAT mode, its number and VAT to
// match) and the customers and suppliers the lines name. Filled in one transaction.
namespace HistoryData {

struct Size
{
    int products = 10000;
    int lines = 1000000;
    int deaths = 50000;
    bool documents = false;
    int days = 730;
};

constexpr int kProjects = 40;
constexpr int kParties = 50;

QString productCode(int i);
QString projectCode(int i);

// False after printing what failed.
bool fill(Database& db, const Size& size);

// A new working folder `dir` filled with the history of `size`, with the planner's statistics
// gathered as the upgrade step gathers them; the time it took is printed. False after printing
// what failed.
bool makeFolder(const QString& dir, const Size& size);

// The steps of the store's plan for `sql`, joined by "; ".
QString queryPlan(Database& db, const QString& sql, const QVariantMap& params = {});

} // namespace HistoryData
