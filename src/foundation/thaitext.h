#pragma once

#include <QDate>
#include <QString>

// Thai text routines shared by screens and prints: the amount in Thai words, dates in the
// Buddhist Era (Christian year + 543), and zero padding for document numbers.

// The zero date of the date scale, 30 December 1899; "no date".
QDate ZeroDate();

// An amount in baht written out in Thai words ("1234" -> " หนึ่งพัน สองร้อยสามสิบสี่บาทถ้วน").
// Amounts from 0.01 to 999,999,999.99, rounded to the satang; zero or less reads "ศูนย์บาทถ้วน".
// A text that is not a number, or an amount of one thousand million or more, is reported through
// the application-wide error report and gives an empty result.
QString ThaiBahtText(const QString& amount);

// dd/mm/yyyy with the Buddhist-Era year; the zero date gives "  /  /    ".
QString FormatThaiDate(const QDate& date);

// Reads dd/mm/yyyy with a Buddhist-Era year. On a text that is not 10 characters, or not a valid
// date, shows its message through Dialogs and returns ZeroDate(); the message begins with
// `field` (the field's caption) when one is given.
QDate ParseThaiDate(const QString& text, const QString& field = {});

// The messages that refuse a field's text, naming the field by its caption (`field`) and
// quoting what was typed: not a number, not a whole number, not a date (in `form`, such as
// "วว/ดด/คศคศ").
namespace FieldMessage {
QString notANumber(const QString& field, const QString& text);
QString notAWholeNumber(const QString& field, const QString& text);
QString notADate(const QString& field, const QString& text, const QString& form);
} // namespace FieldMessage

// d/mm/yyyy of the last day of `month` (1 to 12) in the Buddhist-Era `year`, by the Gregorian
// calendar; an empty text for any other month.
QString MonthEndThaiDate(int month, int year);

// `text` trimmed and padded on the left with "0" to `width`; empty when nothing is left.
QString ZeroPad(const QString& text, int width);
