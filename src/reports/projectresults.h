#pragma once

#include "database.h"
#include "storeerror.h"

#include <QMap>
#include <QString>

#include <optional>

// What one project came to, from the lines of its settled documents and its farm records. The
// rules, as the report's help page gives them:
// - heads bought and sold: the quantities on the project's lines of animals and plants (the
//   line's product kind "0") of settled purchases and sales;
// - heads died: the quantities of the project's death records; heads alive: bought less sold
//   less died;
// - mortality: heads died over heads bought, in percent (none when nothing was bought);
// - feed and fertilizer: the project's purchase lines of kind "1", their quantities added up
//   per unit and their cost;
// - vaccines and medicines: the number of the project's vaccination and medicine records, and
//   the cost of its purchase lines whose product code is a code of the vaccine register;
// - purchases and sales: the project's lines of settled documents, each after its share of its
//   document's discount and before VAT (as the purchase and sale reports by project show
//   them); margin: sales less purchases;
// - cost and margin per head sold: purchases and margin over heads sold (none when none was
//   sold).
// Every cost is a line's amount after its share of its document's discount, without VAT.
struct ProjectResults
{
    double headsBought = 0;
    double headsSold = 0;
    double headsDied = 0;
    QMap<QString, double> feedByUnit; // unit -> quantity
    double feedCost = 0;
    qint64 treatments = 0;
    double treatmentCost = 0;
    double purchases = 0;
    double sales = 0;

    double headsAlive() const { return headsBought - headsSold - headsDied; }
    double margin() const { return sales - purchases; }
    std::optional<double> mortality() const;
    std::optional<double> costPerHeadSold() const;
    std::optional<double> marginPerHeadSold() const;
    // The feed's quantities as one text, unit by unit in the units' order ("120 กระสอบ, 3 ลิตร").
    QString feedText() const;
};

namespace ProjectResultsReader {

// The results of project `project` from the store behind `db`.
StoreResult<ProjectResults> read(Database& db, const QString& project);
// Its heads alive alone, by the same rule, without the documents' figures.
StoreResult<double> headsAlive(Database& db, const QString& project);

} // namespace ProjectResultsReader
