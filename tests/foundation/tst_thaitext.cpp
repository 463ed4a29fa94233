/*
 * Data-driven tests for the Thai text helpers: amounts in words, Buddhist-era date formatting and
 * parsing, month-end dates and zero padding. Each test pairs a _data method that lists rows with a
 * test method that fetches the row's columns and compares the helper's result exactly, so leading
 * and trailing blanks in the expected strings matter. Tests of calls that may raise a message box
 * first make a ScriptedDialogs, then check that no box appeared or that exactly the expected one
 * did.
 */
#include "scripteddialogs.h"
#include "thaitext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Message expected in an information box when the date text, after trimming, is empty, the blank
// mask, or too short, as with 5/5/2549.
const QString kIncomplete = u"ข้อมูล วัน เดือน ปี  ไม่ครบ"_s;
// Message expected when the text is full length but is not a real date: an impossible day or
// month, non-digits, other separators or a year before the era.
const QString kWrong = u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"_s;
} // namespace

class tst_ThaiText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bahtText_data();
    void bahtText();
    void bahtTextRejects_data();
    void bahtTextRejects();
    void formatThaiDate_data();
    void formatThaiDate();
    void parseThaiDate_data();
    void parseThaiDate();
    void monthEndThaiDate_data();
    void monthEndThaiDate();
    void zeroPad_data();
    void zeroPad();
};

void tst_ThaiText::bahtText_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");

    // This row shows the layout: the millions, a blank, the hundred-thousands down to thousands, a
    // blank, the rest ending in the baht word, a blank, and the satang with a trailing blank.
    QTest::newRow("millions, thousands, units, satang")
        << u"1234567.25"_s << u"หนึ่งล้าน สองแสนสามหมื่นสี่พัน ห้าร้อยหกสิบเจ็ดบาท ยี่สิบห้าสตางค์ "_s;
    QTest::newRow("thousands") << u"1234"_s << u" หนึ่งพัน สองร้อยสามสิบสี่บาทถ้วน"_s;
    QTest::newRow("units group 000") << u"121000"_s << u" หนึ่งแสนสองหมื่นหนึ่งพัน บาทถ้วน"_s;
    QTest::newRow("one million") << u"1000000"_s << u"หนึ่งล้าน บาทถ้วน"_s;
    QTest::newRow("hundred and one") << u"101"_s << u" หนึ่งร้อยหนึ่งบาทถ้วน"_s;
    QTest::newRow("hundred and eleven") << u"111"_s << u" หนึ่งร้อยสิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("twenty-one") << u"21"_s << u" ยี่สิบเอ็ดบาทถ้วน"_s;
    QTest::newRow("ten and ten satang") << u"10.10"_s << u" สิบบาท สิบสตางค์ "_s;
    // With no whole baht the number before the baht word is left out rather than written as zero;
    // only an amount that is zero after rounding gets the zero word.
    QTest::newRow("satang only") << u"0.50"_s << u" บาท ห้าสิบสตางค์ "_s;
    QTest::newRow("seven satang") << u"0.07"_s << u" บาท เจ็ดสตางค์ "_s;
    QTest::newRow("one satang after a million") << u"1000000.01"_s << u"หนึ่งล้าน บาท หนึ่งสตางค์ "_s;
    QTest::newRow("largest amount")
        << u"999999999.99"_s
        << u"เก้าร้อยเก้าสิบเก้าล้าน เก้าแสนเก้าหมื่นเก้าพัน เก้าร้อยเก้าสิบเก้าบาท เก้าสิบเก้าสตางค์ "_s;
    QTest::newRow("thousands only") << u"5000"_s << u" ห้าพัน บาทถ้วน"_s;
    // The thousands group reads digit by digit: 11,000 is "หนึ่งหมื่นหนึ่งพัน", not "สิบเอ็ด".
    QTest::newRow("eleven thousand") << u"11000"_s << u" หนึ่งหมื่นหนึ่งพัน บาทถ้วน"_s;
    QTest::newRow("million and one") << u"1000001"_s << u"หนึ่งล้าน หนึ่งบาทถ้วน"_s;
    QTest::newRow("twenty-one million") << u"21000000"_s << u"ยี่สิบเอ็ดล้าน บาทถ้วน"_s;
    QTest::newRow("zero") << u"0"_s << u"ศูนย์บาทถ้วน"_s;
    // A negative amount gives the same text as zero and raises no box.
    QTest::newRow("negative") << u"-250.75"_s << u"ศูนย์บาทถ้วน"_s;
    QTest::newRow("rounds to zero") << u"0.004"_s << u"ศูนย์บาทถ้วน"_s;
    // 0.005 rounds half up to one satang, while 0.004 above rounds down to nothing.
    QTest::newRow("half satang rounds up") << u"0.005"_s << u" บาท หนึ่งสตางค์ "_s;
    QTest::newRow("one decimal") << u"1234.5"_s << u" หนึ่งพัน สองร้อยสามสิบสี่บาท ห้าสิบสตางค์ "_s;
    // Blanks around the number and comma group separators are accepted.
    QTest::newRow("grouped with blanks")
        << u"  1,234.50 "_s << u" หนึ่งพัน สองร้อยสามสิบสี่บาท ห้าสิบสตางค์ "_s;
}

void tst_ThaiText::bahtText()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    // Made before the call so that any box the call raises is recorded; an accepted amount must
    // raise none.
    ScriptedDialogs dialogs;
    QCOMPARE(ThaiBahtText(amount), words);
    QCOMPARE(dialogs.texts(), QStringList());
}

void tst_ThaiText::bahtTextRejects_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");

    QTest::newRow("letters") << u"abc"_s << u"'abc' is not a valid floating point value"_s;
    QTest::newRow("empty") << QString() << u"'' is not a valid floating point value"_s;
    QTest::newRow("trailing letters") << u"12x"_s << u"'12x' is not a valid floating point value"_s;
    // The largest accepted amount is 999,999,999.99, so one more whole baht is refused with a box
    // instead of being written.
    QTest::newRow("one thousand million")
        << u"1000000000"_s
        << u"'1000000000' is too large to be written in words (at most 999,999,999.99)"_s;
}

void tst_ThaiText::bahtTextRejects()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    // A refused amount returns an empty string and raises exactly one error box, with the
    // application title and a text that quotes the input.
    QCOMPARE(ThaiBahtText(amount), QString());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown.first().title, u"agroNEST 1.0"_s);
    QCOMPARE(dialogs.shown.first().text, message);
}

void tst_ThaiText::formatThaiDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    // Years are written in the Buddhist era, the Gregorian year plus 543, so 2006 becomes 2549;
    // day and month are padded to two digits.
    QTest::newRow("day and month below ten") << QDate(2006, 5, 5) << u"05/05/2549"_s;
    QTest::newRow("new year 2000") << QDate(2000, 1, 1) << u"01/01/2543"_s;
    QTest::newRow("year end") << QDate(2023, 12, 31) << u"31/12/2566"_s;
    // Both the zero date and an invalid QDate give the blank mask, which is as wide as a real
    // date.
    QTest::newRow("zero date") << ZeroDate() << u"  /  /    "_s;
    QTest::newRow("no date") << QDate() << u"  /  /    "_s;
}

void tst_ThaiText::formatThaiDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(FormatThaiDate(date), text);
}

void tst_ThaiText::parseThaiDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: no box

    QTest::newRow("valid") << u"05/05/2549"_s << QDate(2006, 5, 5) << QString();
    // 2547 maps to 2004, a leap year, so 29 February is accepted; 2549 maps to 2006, so the same
    // day is refused below.
    QTest::newRow("leap day") << u"29/02/2547"_s << QDate(2004, 2, 29) << QString();
    QTest::newRow("blanks around") << u"  31/12/2566 "_s << QDate(2023, 12, 31) << QString();
    QTest::newRow("eight characters") << u"5/5/2549"_s << ZeroDate() << kIncomplete;
    QTest::newRow("empty") << QString() << ZeroDate() << kIncomplete;
    QTest::newRow("blank mask") << u"  /  /    "_s << ZeroDate() << kIncomplete;
    QTest::newRow("31 February") << u"31/02/2549"_s << ZeroDate() << kWrong;
    QTest::newRow("29 February, no leap year") << u"29/02/2549"_s << ZeroDate() << kWrong;
    QTest::newRow("month 13") << u"05/13/2549"_s << ZeroDate() << kWrong;
    QTest::newRow("non-numeric year") << u"05/05/25x9"_s << ZeroDate() << kWrong;
    QTest::newRow("non-numeric day") << u"ab/05/2549"_s << ZeroDate() << kWrong;
    QTest::newRow("no slashes") << u"05-05-2549"_s << ZeroDate() << kWrong;
    // Taking 543 off 0100 gives a year before year one, so it is refused.
    QTest::newRow("year before the era") << u"05/05/0100"_s << ZeroDate() << kWrong;
}

void tst_ThaiText::parseThaiDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    QCOMPARE(ParseThaiDate(text), date);
    if (message.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList());
    } else {
        QCOMPARE(dialogs.texts(), QStringList{message});
        // Date problems use an information box, unlike the error box for a refused amount.
        QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Information);
    }
}

void tst_ThaiText::monthEndThaiDate_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");

    // month runs 1 to 12 and year is in the Buddhist era; the result is the month's last day in
    // dd/mm/yyyy form.
    QTest::newRow("February, leap year") << 2 << 2547 << u"29/02/2547"_s;
    QTest::newRow("February") << 2 << 2548 << u"28/02/2548"_s;
    // 2543 is 2000, which divides by 400 and so is a leap year.
    QTest::newRow("February 2000") << 2 << 2543 << u"29/02/2543"_s;
    // 2100 is not a leap year in the Gregorian calendar.
    QTest::newRow("February 2100") << 2 << 2643 << u"28/02/2643"_s;
    QTest::newRow("November") << 11 << 2549 << u"30/11/2549"_s;
    QTest::newRow("April") << 4 << 2550 << u"30/04/2550"_s;
    QTest::newRow("January") << 1 << 2549 << u"31/01/2549"_s;
    QTest::newRow("December") << 12 << 2549 << u"31/12/2549"_s;
}

void tst_ThaiText::monthEndThaiDate()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, text);
    QCOMPARE(MonthEndThaiDate(month, year), text);
}

void tst_ThaiText::zeroPad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");

    // The text is trimmed, then given leading zeros up to width; text that is already as long or
    // longer comes back unchanged.
    QTest::newRow("short") << u"7"_s << 6 << u"000007"_s;
    QTest::newRow("blanks around") << u" 42 "_s << 5 << u"00042"_s;
    QTest::newRow("exact width") << u"123456"_s << 6 << u"123456"_s;
    QTest::newRow("longer") << u"1234567"_s << 6 << u"1234567"_s;
    // Text that is empty after trimming gives an empty string, not a row of zeros.
    QTest::newRow("blank") << u"   "_s << 6 << QString();
    QTest::newRow("empty") << QString() << 6 << QString();
}

void tst_ThaiText::zeroPad()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(ZeroPad(text, width), padded);
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, so these tests need no display; the moc include is
// needed because the class is declared in this file.
QTEST_GUILESS_MAIN(tst_ThaiText)
#include "tst_thaitext.moc"
