#include "numbermask.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

struct MaskLayout {
    bool grouping = false; // a ',' in the integer part
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

MaskLayout readMask(const QString& mask)
{
    MaskLayout layout;
    const qsizetype point = mask.indexOf(u'.');
    const QStringView integerPart = point < 0 ? QStringView(mask) : QStringView(mask).left(point);
    const QStringView decimalPart = point < 0 ? QStringView() : QStringView(mask).mid(point + 1);

    // Required integer digits: the digit places from the leftmost '0' up to the point.
    bool required = false;
    for (const QChar c : integerPart) {
        if (c == u',')
            layout.grouping = true;
        else if (c == u'0')
            required = true;
        if (required && (c == u'0' || c == u'#'))
            ++layout.minIntegerDigits;
    }

    // Decimals: every digit place after the point; the required ones run up to the last '0'.
    for (const QChar c : decimalPart) {
        if (c == u'0' || c == u'#') {
            ++layout.maxDecimals;
            if (c == u'0')
                layout.minDecimals = layout.maxDecimals;
        }
    }
    return layout;
}

// A non-negative number as decimal digits: `pointAt` of them before the decimal point (the
// digits start with zeros when it is below one).
struct Decimal {
    QVarLengthArray<char, 48> digits;
    qsizetype pointAt = 0;

    bool isZero() const
    {
        return std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c == '0'; });
    }
};

// The mantissa digits and the exponent of a number written d[.ddd]e[+-]XX.
void readScientific(const char* begin, const char* end, Decimal& d)
{
    const char* e = std::find(begin, end, 'e');
    for (const char* p = begin; p < e; ++p) {
        if (*p != '.')
            d.digits.append(*p);
    }
    int exponent = 0;
    const char* from = e + 1;
    const bool negative = from < end && *from == '-';
    if (from < end && (*from == '-' || *from == '+'))
        ++from;
    std::from_chars(from, end, exponent);
    d.pointAt = (negative ? -exponent : exponent) + 1;
}

// The first 15 significant digits of `magnitude` (finite, not negative), correctly rounded,
// half up. Rounding that decimal text rather than the binary value keeps amounts such as 2.675
// (stored as 2.67499999...) rounding up, and absorbs the noise that sums of amounts pick up.
Decimal significantDigits(double magnitude)
{
    Decimal d;
    char text[40];
    // The shortest form that reads back as the value: when it has at most 15 digits it is the
    // answer (the value lies within half a unit in its 15th digit of it), else the digits are
    // worked out to 15 places.
    const auto shortest = std::to_chars(text, text + sizeof text, magnitude,
                                        std::chars_format::scientific);
    const char* e = std::find(text, shortest.ptr, 'e');
    const qsizetype mantissaDigits = e - text - (e - text > 1 ? 1 : 0);
    if (shortest.ec == std::errc() && mantissaDigits <= 15) {
        readScientific(text, shortest.ptr, d);
    } else {
        const QByteArray exact = QByteArray::number(magnitude, 'e', 14);
        readScientific(exact.constBegin(), exact.constEnd(), d);
    }
    if (d.pointAt < 0) {
        d.digits.insert(d.digits.begin(), -d.pointAt, '0');
        d.pointAt = 0;
    }
    if (d.pointAt > d.digits.size())
        d.digits.insert(d.digits.end(), d.pointAt - d.digits.size(), '0');
    return d;
}

// Rounds half away from zero to `decimals` places after the point (padding with zeros).
void roundTo(Decimal& d, int decimals)
{
    const qsizetype keep = d.pointAt + decimals;
    if (d.digits.size() <= keep) {
        d.digits.insert(d.digits.end(), keep - d.digits.size(), '0');
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up)
        return;
    // One unit in the last place; "999" gives "1000".
    for (qsizetype i = d.digits.size() - 1; i >= 0; --i) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return;
        }
        d.digits[i] = '0';
    }
    d.digits.insert(d.digits.begin(), '1');
    ++d.pointAt;
}

// `value` as the digits a mask of `decimals` places shows (sign apart).
Decimal maskDigits(double value, int decimals)
{
    Decimal d = significantDigits(std::abs(value));
    roundTo(d, decimals);
    return d;
}

} // namespace

QString FormatMask(double value, const QString& mask)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-INF"_s : u"INF"_s;

    const MaskLayout layout = readMask(mask);
    Decimal d = maskDigits(value, layout.maxDecimals);

    const char* integer = d.digits.cbegin();
    const char* point = integer + d.pointAt;
    while (integer < point && *integer == '0')
        ++integer;
    const qsizetype integerDigits = std::max<qsizetype>(point - integer, layout.minIntegerDigits);
    const qsizetype padding = integerDigits - (point - integer);
    qsizetype decimals = d.digits.cend() - point;
    while (decimals > layout.minDecimals && point[decimals - 1] == '0')
        --decimals;

    QString result;
    result.reserve(integerDigits + integerDigits / 3 + decimals + 2);
    if (value < 0 && !d.isZero())
        result += u'-';
    for (qsizetype i = 0; i < integerDigits; ++i) {
        if (layout.grouping && i > 0 && (integerDigits - i) % 3 == 0)
            result += u',';
        result += QLatin1Char(i < padding ? '0' : integer[i - padding]);
    }
    if (decimals > 0) {
        result += u'.';
        result += QLatin1StringView(point, decimals);
    }
    return result;
}

double MaskValue(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return value;
    const Decimal d = maskDigits(value, readMask(mask).maxDecimals);
    if (d.isZero())
        return 0;
    QVarLengthArray<char, 48> text;
    text.append(d.digits.cbegin(), d.pointAt);
    text.append('.');
    text.append(d.digits.cbegin() + d.pointAt, d.digits.size() - d.pointAt);
    double number = 0;
    std::from_chars(text.cbegin(), text.cend(), number);
    return value < 0 ? -number : number;
}

QString PlainNumber(double value)
{
    // Most numbers (amounts, quantities) have a shortest form of at most 15 significant digits
    // written without an exponent: that is the text, written without the general conversion.
    const double magnitude = std::abs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        char text[40];
        const auto shortest =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        if (shortest.ec == std::errc()) {
            int significant = 0;
            bool leading = true;
            for (const char* p = text; p < shortest.ptr; ++p) {
                if (*p < '0' || *p > '9')
                    continue;
                leading = leading && *p == '0';
                if (!leading)
                    ++significant;
            }
            if (significant <= 15)
                return QString::fromLatin1(text, shortest.ptr - text);
        }
    }
    return QString::number(value, 'g', 15);
}
