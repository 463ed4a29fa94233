#pragma once

#include <QString>

class Database;

// Settled purchases and sales for the demo farm, written through the trading model (lines,
// numbers drawn, settlement), so documents, numbering and stock agree. Needs the demo
// registers. Returns an empty string on success, else what went wrong.
QString writeDemoDocuments(Database& db);
