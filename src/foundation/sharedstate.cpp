/*
 * Keeps one program-wide SharedState that each sharedState call returns by reference;
 * resetSharedState overwrites it with default values. PrintSettings::readFrom fills the print
 * settings from the first farmsys row.
 */
#include "sharedstate.h"

#include "database.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
SharedState g_state;
}

SharedState& sharedState()
{
    return g_state;
}

void resetSharedState()
{
    g_state = SharedState();
}

void PrintSettings::takeBillDefault(const QString& value)
{
    if (value == u"0"_s || value == u"1"_s || value == u"2"_s)
        documentKind = value;
}

bool PrintSettings::readFrom(Database& db)
{
    QSqlQuery q = db.newQuery();
    if (!db.run(q, u"SELECT BILL_DEFAULT, PRN_LOGO, PRN_PREVIEW, VIEW1, VIEW5, PRN_TOP, PRN_LEFT "
                   "FROM farmsys ORDER BY OF_ID LIMIT 1"_s))
        return false;
    // An empty farmsys is not a failure: every field keeps its previous value.
    if (!q.next())
        return true;
    takeBillDefault(q.value(0).toString());
    printLogo = q.value(1).toString();
    previewFirst = q.value(2).toString();
    saleLayout = q.value(3).toString();
    purchaseLayout = q.value(4).toString();
    topOffset = q.value(5).toDouble();
    leftOffset = q.value(6).toDouble();
    return true;
}
