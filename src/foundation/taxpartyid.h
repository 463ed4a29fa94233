#pragma once

#include <QString>

// Who a full tax invoice names: a party's 13-digit taxpayer number and its head office or
// branch. Both may be left empty (a party without VAT registration); when given they must be
// well formed.
namespace TaxPartyId {

// The word stored and printed for a head office.
QString headOffice();

// Empty when `number` is empty or a valid taxpayer number (13 digits whose last is the check
// digit of the first twelve), else the message that tells the user what is wrong.
QString numberProblem(const QString& number);
// The check digit of the first twelve digits of `digits` (weights 13 down to 2, eleven less
// the sum modulo 11, modulo 10).
int checkDigit(const QString& digits);

// Empty when `branch` is empty, the head office word or a 5-digit branch number, else the
// message for the user.
QString branchProblem(const QString& branch);
// The branch as a document prints it: "สำนักงานใหญ่", "สาขาที่ 00001", or empty.
QString branchText(const QString& branch);

} // namespace TaxPartyId
