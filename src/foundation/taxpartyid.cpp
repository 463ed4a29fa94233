/*
 * Checks the taxpayer number and branch of a party named on a tax invoice and formats the branch
 * for printing. Each check returns an empty string when the value is acceptable, else a message
 * for the user.
 */
#include "taxpartyid.h"

using namespace Qt::StringLiterals;

namespace TaxPartyId {

namespace {

bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString headOffice()
{
    return u"สำนักงานใหญ่"_s;
}

int checkDigit(const QString& digits)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < digits.size(); ++i)
        sum += (digits.at(i).unicode() - u'0') * (13 - i);
    // Example: for 123456789012 the weighted sum is 352, 352 % 11 is 0, 11 - 0 is 11, and % 10
    // gives check digit 1.
    return (11 - sum % 11) % 10;
}

QString numberProblem(const QString& number)
{
    if (number.isEmpty())
        return {};
    if (number.size() != 13 || !allDigits(number))
        return u"เลขประจำตัวผู้เสียภาษีต้องเป็นตัวเลข 13 หลัก"_s;
    if (checkDigit(number) != number.at(12).unicode() - u'0')
        return u"เลขประจำตัวผู้เสียภาษี %1 ไม่ถูกต้อง : เลขหลักสุดท้าย (เลขตรวจสอบ) ไม่ตรงกับ 12 หลักแรก"_s
            .arg(number);
    return {};
}

QString branchProblem(const QString& branch)
{
    // 00001 passes; 1 or 0001A fails.
    if (branch.isEmpty() || branch == headOffice() || (branch.size() == 5 && allDigits(branch)))
        return {};
    return u"สาขาต้องเป็น \"สำนักงานใหญ่\" หรือเลขที่สาขา 5 หลัก เช่น 00001"_s;
}

QString branchText(const QString& branch)
{
    if (branch.isEmpty() || branch == headOffice())
        return branch;
    return u"สาขาที่ "_s + branch;
}

} // namespace TaxPartyId
