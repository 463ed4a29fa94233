#include "numbermask.h"

#include <algorithm>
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

// Adds one unit in the last place of a string of decimal digits; "999" gives "1000".
void incrementDigits(QString& digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
    }
    digits.prepend(u'1');
}

} // namespace

QString FormatMask(double value, const QString& mask)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value < 0 ? u"-INF"_s : u"INF"_s;

    const MaskLayout layout = readMask(mask);

    // The value's first 15 significant digits, as decimal text. Rounding that text rather than
    // the binary value keeps amounts such as 2.675 (stored as 2.67499999...) rounding up, and
    // absorbs the noise that sums of amounts pick up.
    const QString scientific = QString::number(std::abs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    qsizetype pointAt = scientific.mid(e + 1).toInt() + 1; // digits before the decimal point
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    if (pointAt > digits.size())
        digits.append(QString(pointAt - digits.size(), u'0'));

    // Round half away from zero to the mask's decimals (the sign is applied afterwards).
    const qsizetype keep = pointAt + layout.maxDecimals;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up) {
            const qsizetype before = digits.size();
            incrementDigits(digits);
            pointAt += digits.size() - before;
        }
    } else {
        digits.append(QString(keep - digits.size(), u'0'));
    }

    const bool isZero =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });

    QString integer = digits.left(pointAt);
    QString decimals = digits.mid(pointAt);

    qsizetype firstSignificant = 0;
    while (firstSignificant < integer.size() && integer[firstSignificant] == u'0')
        ++firstSignificant;
    integer.remove(0, firstSignificant);
    if (integer.size() < layout.minIntegerDigits)
        integer.prepend(QString(layout.minIntegerDigits - integer.size(), u'0'));

    while (decimals.size() > layout.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);

    if (layout.grouping) {
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    }

    QString result;
    if (value < 0 && !isZero)
        result += u'-';
    result += integer;
    if (!decimals.isEmpty()) {
        result += u'.';
        result += decimals;
    }
    return result;
}

QString PlainNumber(double value)
{
    return QString::number(value, 'g', 15);
}
