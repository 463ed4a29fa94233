/*
 * Turns baht amounts into Thai words, formats and reads dd/mm/yyyy dates with a Buddhist-Era year
 * (Gregorian year + 543), builds refusal messages for fields, and zero-pads document numbers.
 * ThaiBahtText reads the text as a number, formats it to a fixed 12-character mask and splits that
 * into millions, thousands, units and satang groups, each worded by the small digit helpers.
 * ParseThaiDate turns the Buddhist-Era year back into a Gregorian one and then reads the day,
 * month and year. ZeroDate is both the "no date" value FormatThaiDate prints as blanks and the
 * failure value of ParseThaiDate.
 */
#include "thaitext.h"

#include "dialogs.h"
#include "numbermask.h"

#include <QLocale>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// Word of a single digit; 0 has none.
QString digitWord(int digit)
{
    static const QString words[10] = {
        QString(), u"หนึ่ง"_s, u"สอง"_s, u"สาม"_s, u"สี่"_s,
        u"ห้า"_s,   u"หก"_s,  u"เจ็ด"_s, u"แปด"_s, u"เก้า"_s,
    };
    // Anything outside 0 to 9 also gives an empty word, so callers never index past the table.
    return (digit >= 0 && digit <= 9) ? words[digit] : QString();
}

// Words of 1 to 99: a units 1 after a tens digit reads "เอ็ด", a tens 2 reads "ยี่สิบ".
QString twoDigitWords(int n)
{
    // Also covers 0, which gives an empty text; a zero satang or tens-and-units part therefore
    // adds nothing.
    if (n < 10)
        return digitWord(n);
    const int tens = n / 10;
    const int units = n % 10;
    QString words;
    // Example: 21 gives tens 2 and units 1, which reads "ยี่สิบ" + "เอ็ด"; 31 reads "สาม" + "สิบ"
    // + "เอ็ด".
    if (tens == 1)
        words = u"สิบ"_s;
    else if (tens == 2)
        words = u"ยี่สิบ"_s;
    else
        words = digitWord(tens) + u"สิบ"_s;
    if (units == 1)
        words += u"เอ็ด"_s;
    else
        words += digitWord(units);
    return words;
}

int digitAt(QStringView digits, qsizetype i)
{
    // Assumes the character is an ASCII digit; the callers pass only slices of the mask output.
    return digits[i].unicode() - u'0';
}

// Words of a group of three digits: "101" reads "หนึ่งร้อยหนึ่ง", "111" "หนึ่งร้อยสิบเอ็ด".
QString threeDigitWords(QStringView group)
{
    const int hundreds = digitAt(group, 0);
    // The group must hold exactly three digits; "034" gives hundreds 0 and tensUnits 34, so no
    // hundreds word is written.
    const int tensUnits = digitAt(group, 1) * 10 + digitAt(group, 2);
    QString words;
    if (hundreds != 0)
        words = digitWord(hundreds) + u"ร้อย"_s;
    words += twoDigitWords(tensUnits);
    return words;
}

// Reads an amount typed or stored as text: "1234.5", "1,234.50", blanks around it.
std::optional<double> readAmount(const QString& text)
{
    bool ok = false;
    // The C locale is used whatever the user's locale is. A non-finite result such as infinity or
    // NaN is refused along with text that does not parse.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

QString ThaiBahtText(const QString& amount)
{
    const std::optional<double> value = readAmount(amount);
    if (!value) {
        Ask::error(u"'%1' is not a valid floating point value"_s.arg(amount));
        return QString();
    }

    // Nine integer digits and two decimals, rounded to the satang.
    const QString fixed = FormatMask(*value, u"000000000.00"_s);
    // A negative amount and anything that rounds to zero satang both give the zero wording,
    // without an error.
    if (fixed.startsWith(u'-') || fixed == u"000000000.00"_s)
        return u"ศูนย์บาทถ้วน"_s;
    // The mask output is 12 characters (9 digits, a point and 2 decimals) when the amount fits, so
    // any other length is treated as too large.
    if (fixed.size() != 12) {
        // One thousand million baht or more has no place words here; say so rather than
        // write words for only part of the amount.
        Ask::error(u"'%1' is too large to be written in words (at most 999,999,999.99)"_s.arg(
            amount.trimmed()));
        return QString();
    }

    const QStringView digits(fixed);
    const QStringView millions = digits.mid(0, 3);
    const QStringView thousands = digits.mid(3, 3);
    const QStringView units = digits.mid(6, 3);
    // Characters 10 and 11 are the two decimals; character 9 is the point.
    const int satang = digitAt(digits, 10) * 10 + digitAt(digits, 11);

    QString millionsPart;
    if (millions != u"000")
        millionsPart = threeDigitWords(millions) + u"ล้าน"_s;

    QString thousandsPart;
    if (thousands != u"000") {
        // Each digit of the thousands group is worded on its own with its place word. Example:
        // "021" gives "สองหมื่น" + "หนึ่งพัน", with zero digits skipped.
        static const QString places[3] = {u"แสน"_s, u"หมื่น"_s, u"พัน"_s};
        for (int i = 0; i < 3; ++i) {
            const int d = digitAt(thousands, i);
            if (d != 0)
                thousandsPart += digitWord(d) + places[i];
        }
    }

    QString unitsPart;
    if (units != u"000")
        unitsPart = threeDigitWords(units);
    // The baht word is always written, so 0.50 still reads "บาท" followed by the satang words.
    unitsPart += u"บาท"_s;
    if (satang != 0)
        unitsPart += u' ' + twoDigitWords(satang) + u"สตางค์ "_s;
    else
        unitsPart += u"ถ้วน"_s;

    // For "1234": the millions part is empty, the thousands part is "หนึ่งพัน" and the units part
    // is "สองร้อยสามสิบสี่บาทถ้วน". Joined with spaces this gives " หนึ่งพัน
    // สองร้อยสามสิบสี่บาทถ้วน", with a leading space.
    QString result = millionsPart;
    if (!thousandsPart.isEmpty())
        result += u' ' + thousandsPart;
    result += u' ' + unitsPart;
    return result;
}

QString FormatThaiDate(const QDate& date)
{
    // Day and month are zero-padded to two digits, and the year is shifted by 543, so year 2000
    // prints as 2543.
    if (!date.isValid() || date == ZeroDate())
        return u"  /  /    "_s;
    return u"%1/%2/%3"_s.arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.year() + 543);
}

namespace
{

bool allDigits(QStringView text)
{
    // An empty text is not all digits, so an empty date part is refused. Only ASCII 0 to 9 count.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Reads "d/m/y" in day, month, year order; blanks around each part are allowed.
QDate readDayMonthYear(const QString& text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return QDate();
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        // More than four characters is refused before toInt; QDate then refuses a day or month out
        // of range and gives an invalid date.
        if (!allDigits(part) || part.size() > 4)
            return QDate();
        values[i] = part.toInt();
    }
    return QDate(values[2], values[1], values[0]);
}

} // namespace

namespace FieldMessage {

QString notANumber(const QString& field, const QString& text)
{
    return u"%1 : \"%2\" ไม่ใช่ตัวเลข กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, text);
}

QString notAWholeNumber(const QString& field, const QString& text)
{
    return u"%1 : \"%2\" ไม่ใช่ตัวเลขจำนวนเต็ม กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, text);
}

QString notADate(const QString& field, const QString& text, const QString& form)
{
    return u"%1 : \"%2\" ไม่ใช่วันที่ (%3) กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, text, form);
}

} // namespace FieldMessage

QDate ParseThaiDate(const QString& text, const QString& field)
{
    const auto named = [&field](const QString& message) {
        // Prefixes the caption only when one is given, as "caption : message".
        return field.isEmpty() ? message : field + u" : "_s + message;
    };
    const QString trimmed = text.trimmed();
    // The length test is made after trimming, so surrounding blanks are allowed but the date
    // itself must fill all 10 characters.
    if (trimmed.size() != 10) {
        Ask::information(named(u"ข้อมูล วัน เดือน ปี  ไม่ครบ"_s));
        return ZeroDate();
    }

    // The year is taken from characters 6 to 9, with inner blanks removed. The day and month are
    // kept as they are in the first six characters (blanks inside are trimmed later, per part).
    QString yearText = trimmed.mid(6, 4);
    yearText.remove(u' ');
    QDate date;
    if (allDigits(yearText)) {
        // Example: "05/03/2567" gives year 2024, and the text "05/03/2024" is then read as day,
        // month, year.
        const int year = yearText.toInt() - 543;
        // The date scale starts at year 1; a Buddhist-Era year before 544 is no date.
        if (year >= 1)
            date = readDayMonthYear(trimmed.left(6) + QString::number(year));
    }
    if (!date.isValid()) {
        Ask::information(named(u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"_s));
        return ZeroDate();
    }
    return date;
}

QString MonthEndThaiDate(int month, int year)
{
    if (month < 1 || month > 12)
        return QString();
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = lengths[month - 1];
    // The Gregorian leap-year rule in full: 2000 (BE 2543) has a 29 February, 2100 (BE 2643)
    // has none.
    if (month == 2 && QDate::isLeapYear(year - 543))
        days = 29;
    // The day is never padded, but a month's last day is always 28 or more, so it has two digits.
    // Example: month 2, year 2543 gives Gregorian 2000, a leap year, so the result is
    // "29/02/2543".
    return u"%1/%2/%3"_s.arg(days).arg(month, 2, 10, QChar(u'0')).arg(year);
}

QString ZeroPad(const QString& text, int width)
{
    const QString trimmed = text.trimmed();
    // A text already as long as `width` or longer is returned trimmed but not cut. Example: "42"
    // with width 5 gives "00042".
    if (trimmed.isEmpty() || trimmed.size() >= width)
        return trimmed;
    return QString(width - trimmed.size(), u'0') + trimmed;
}
