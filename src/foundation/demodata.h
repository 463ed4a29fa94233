#pragma once

#include <QString>

class Database;

// A small, realistic farm to try the program on: registers only.
namespace Demo {
// Inserts customers, suppliers, employees, projects, product types, products of the three
// kinds, vaccines and diseases. Returns an empty string on success.
QString fillRegisters(Database& db);
} // namespace Demo
