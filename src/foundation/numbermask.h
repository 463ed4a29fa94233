#pragma once

#include <QString>

// Formats a number by a display mask of the classic picture form: "#" an optional digit,
// "0" a required digit, "," thousands grouping, "." the decimal point
// ("##,###,##0.00", "#,##0.##", "000000000.00"). Rounds half away from zero to the mask's decimals
// (on the value's first 15 significant digits, so 2.675 gives "2.68"); trailing "#" decimals that
// are zero are dropped, and the point with them. A negative value gets a leading "-" unless it
// rounds to zero. Digits beyond the mask's places are always shown.
QString FormatMask(double value, const QString& mask);

// The number FormatMask(value, mask) shows (2.675 by "#,##0.00" gives 2.68), as a number.
double MaskValue(double value, const QString& mask);

// A number in its shortest plain form, up to 15 significant digits ("1", "2.5", "0.1"): how
// quantities and prices read in entry fields and lists.
QString PlainNumber(double value);
