/*
 * Checks the mask-driven number formatter against fixed cases, and the plain-number writer against
 * Qt's general conversion. formatMask runs once per row that formatMask_data adds. It compares
 * FormatMask's text for each mask and value with the expected string. It then requires MaskValue
 * to return that same text read back as a number, once its grouping commas are removed.
 * plainNumberAsGeneralForm builds a list of chosen edge values plus pseudo-random amounts, and
 * requires PlainNumber to write each one as QString::number(value, 'g', 15) does.
 */
#include "numbermask.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_NumberMask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatMask_data();
    void formatMask();
    void plainNumberAsGeneralForm();
};

void tst_NumberMask::formatMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Nine integer places with grouping and exactly two decimals; only the last integer place is a
    // 0, so values below one still show a single 0 before the point.
    const QString money = u"##,###,##0.00"_s;
    QTest::newRow("money: grouping") << money << 1234567.891 << u"1,234,567.89"_s;
    QTest::newRow("money: zero") << money << 0.0 << u"0.00"_s;
    QTest::newRow("money: below one") << money << 0.5 << u"0.50"_s;
    QTest::newRow("money: negative") << money << -1234.5 << u"-1,234.50"_s;
    // -0.004 rounds to 0.00, and the expected text carries no minus sign: a result that rounds to
    // zero is shown unsigned.
    QTest::newRow("money: negative rounds to zero") << money << -0.004 << u"0.00"_s;
    QTest::newRow("money: largest") << money << 999999999.99 << u"999,999,999.99"_s;
    // Digits beyond the nine places of the mask are not cut off; grouping goes on every three
    // digits to the left.
    QTest::newRow("money: beyond the mask") << money << 12345678901.5 << u"12,345,678,901.50"_s;
    // 2.675 has no exact binary form and is stored a little below 2.675, so rounding the raw
    // double would give 2.67; the expected 2.68 needs rounding on the decimal value, and 1.005 on
    // the next row is the same case.
    QTest::newRow("money: half up in binary") << money << 2.675 << u"2.68"_s;
    QTest::newRow("money: half up 1.005") << money << 1.005 << u"1.01"_s;
    // Ties round away from zero, so the negative mirror of 2.675 becomes -2.68, not -2.67.
    QTest::newRow("money: half away from zero") << money << -2.675 << u"-2.68"_s;
    // 999.995 rounds up to 1000.00, and the carry adds a digit that needs a new group separator.
    QTest::newRow("money: carry into thousands") << money << 999.995 << u"1,000.00"_s;
    QTest::newRow("money: sum with binary noise") << money << (0.1 + 0.2) << u"0.30"_s;
    // 16 significant digits ending in an exact 5: the 15th rounds half up.
    QTest::newRow("money: tie in the 15th digit")
        << money << 1234567890123.125 << u"1,234,567,890,123.13"_s;
    // 1e20 has 21 integer digits and is written out in full, not in exponent form.
    QTest::newRow("money: beyond 15 digits") << money << 1e20 << u"100,000,000,000,000,000,000.00"_s;
    QTest::newRow("money: far below a satang") << money << 3e-9 << u"0.00"_s;

    const QString wide = u"###,###,##0.00"_s;
    QTest::newRow("wide: thousands") << wide << 25000.0 << u"25,000.00"_s;
    QTest::newRow("wide: negative") << wide << -7.0 << u"-7.00"_s;

    // Two 0 places before the point force at least two integer digits, so 5 is written 05.00, and
    // the minus of -3.25 goes before the padding.
    const QString twoDigits = u"##,###,#00.00"_s;
    QTest::newRow("two digits: one digit") << twoDigits << 5.0 << u"05.00"_s;
    QTest::newRow("two digits: zero") << twoDigits << 0.0 << u"00.00"_s;
    QTest::newRow("two digits: grouping") << twoDigits << 1234.5 << u"1,234.50"_s;
    QTest::newRow("two digits: negative") << twoDigits << -3.25 << u"-03.25"_s;

    // With no comma in the mask, no grouping separator is written.
    const QString plain = u"#######0.00"_s;
    QTest::newRow("plain: no grouping") << plain << 1234567.5 << u"1234567.50"_s;
    QTest::newRow("plain: zero") << plain << 0.0 << u"0.00"_s;
    QTest::newRow("plain: rounding") << plain << 0.125 << u"0.13"_s;

    const QString plainTwo = u"######00.00"_s;
    // 9.999 rounds to 10.00, filling both forced places without padding.
    QTest::newRow("plain two: one digit") << plainTwo << 9.999 << u"10.00"_s;
    QTest::newRow("plain two: padded") << plainTwo << 3.1 << u"03.10"_s;
    QTest::newRow("plain two: large") << plainTwo << 123456789.0 << u"123456789.00"_s;

    // The # places after the point are optional: trailing zeros are dropped, and so is the point
    // when nothing remains, as 2.999 rounding to 3 shows.
    const QString quantity = u"#,##0.##"_s;
    QTest::newRow("quantity: one decimal") << quantity << 1234.5 << u"1,234.5"_s;
    QTest::newRow("quantity: whole") << quantity << 1234.0 << u"1,234"_s;
    QTest::newRow("quantity: two decimals") << quantity << 0.25 << u"0.25"_s;
    QTest::newRow("quantity: rounds to whole") << quantity << 2.999 << u"3"_s;
    QTest::newRow("quantity: zero") << quantity << 0.0 << u"0"_s;
    QTest::newRow("quantity: negative") << quantity << -1500.75 << u"-1,500.75"_s;
    QTest::newRow("quantity: millions") << quantity << 1000000.0 << u"1,000,000"_s;

    // Every place is a 0, so the integer part is padded to nine digits.
    const QString filled = u"000000000.00"_s;
    QTest::newRow("filled: small") << filled << 12.5 << u"000000012.50"_s;
    QTest::newRow("filled: zero") << filled << 0.0 << u"000000000.00"_s;
    QTest::newRow("filled: largest") << filled << 999999999.99 << u"999999999.99"_s;
    QTest::newRow("filled: rounds up") << filled << 0.005 << u"000000000.01"_s;
    QTest::newRow("filled: negative") << filled << -1.0 << u"-000000001.00"_s;
    // 999999999.995 rounds to 1000000000.00, ten integer digits, one more than the mask has; the
    // extra digit is kept.
    QTest::newRow("filled: overflows the width") << filled << 999999999.995 << u"1000000000.00"_s;
}

void tst_NumberMask::formatMask()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatMask(value, mask), text);
    // The number shown, as a number.
    QString plain = text;
    // The value must be the rounded one shown, not the input: for 1234567.891 under the money
    // mask, MaskValue must give 1234567.89.
    QCOMPARE(MaskValue(value, mask), plain.remove(u',').toDouble());
}

// PlainNumber writes most numbers without the general conversion; it must read as that does.
void tst_NumberMask::plainNumberAsGeneralForm()
{
    // Edge cases: both signed zeros; pairs such as 1e-4 and 9.99e-5, or 999999999999999 and 1e15,
    // that sit on either side of a change in the written form; 1e300; 5e-324, the smallest
    // positive subnormal double; and 1/3, whose digits never end.
    QList<double> values = {0.0, -0.0, 1.0, -2.5, 0.1, 0.1 + 0.2, 1e-4, 9.99e-5, 0.00012345,
                            123456789012345.0, 1e15, 999999999999999.0, 1234567.891, -161.971176,
                            1.0 / 3.0, 2.675, 1e300, 5e-324};
    // A fixed seed, so every run checks the same sequence of values.
    quint32 seed = 20261214;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step; quint32 arithmetic wraps modulo 2^32, so the multiply and
        // add need no overflow handling.
        seed = seed * 1664525u + 1013904223u;
        // A whole number from 0 to 99,999,999, used as an amount in the smallest unit.
        const double cents = double(seed % 100000000u);
        // Amounts in satang, prices by quantities, and fractions of several sizes.
        values.append(cents / 100.0);
        // The same amount times a quantity from 1 to 7 and by 0.93, giving products with long
        // binary expansions.
        values.append(cents / 100.0 * double(seed % 7 + 1) * 0.93);
        values.append(cents / double(1u << (seed % 40)));
    }
    // The fixed list has 18 values and each pass adds three more, so 60,018 values are checked;
    // the test stops at the first one whose text differs.
    for (const double value : values)
        QCOMPARE(PlainNumber(value), QString::number(value, 'g', 15));
}

QTEST_GUILESS_MAIN(tst_NumberMask)
#include "tst_numbermask.moc"
