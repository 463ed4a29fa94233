/*
 * Checks that PromptPay::payload builds the expected QR payload text for an identifier and an
 * optional amount, and that it returns an empty string for input it refuses. It also checks that
 * PromptPay::identifierProblem accepts or rejects identifiers by their form. Each test slot runs
 * once per row its _data slot adds. Amount wraps std::optional<double> so that a row can give no
 * amount at all, which is distinct from an amount of zero, which is refused.
 */
#include "promptpay.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The expected codes were worked out by hand from the format (tags, lengths, the account
// sub-object) with a CRC computed by another implementation (Python's binascii.crc_hqx with
// the initial value 0xFFFF).
class tst_PromptPay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payload_data();
    void payload();
    void refusedPayload_data();
    void refusedPayload();
    void identifier_data();
    void identifier();
};

using Amount = std::optional<double>;
// Registers the optional type with Qt's metatype system, so QTest can store it in a data column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(Amount)

void tst_PromptPay::payload_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<Amount>("amount");
    QTest::addColumn<QString>("expected");

    // Amounts appear with exactly two decimals: the 0.01, 1 and 1234.5 of these rows are written
    // 0.01, 1.00 and 1234.50 in the expected codes.
    QTest::newRow("mobile, 0.01") << u"0812345678"_s << Amount(0.01)
        << u"00020101021229370016A00000067701011101130066812345678530376454040.015802TH6304A0E7"_s;
    // The dashes are dropped before the number is used: the expected text carries the same account
    // digits as the row above.
    QTest::newRow("mobile typed with dashes, 1") << u"081-234-5678"_s << Amount(1)
        << u"00020101021229370016A00000067701011101130066812345678530376454041.005802TH630403CF"_s;
    QTest::newRow("13 digits, 1234.5") << u"1103700123458"_s << Amount(1234.5)
        << u"00020101021229370016A00000067701011102131103700123458530376454071234.505802TH6304BA22"_s;
    QTest::newRow("e-wallet, 999999999.99") << u"004999000288505"_s << Amount(999999999.99)
        << u"00020101021229390016A000000677010111031500499900028850553037645412999999999.995802TH630494D5"_s;
    // The same e-wallet identifier as the row above with a shorter amount; the two codes differ
    // only in the amount field and the trailing checksum.
    QTest::newRow("e-wallet, 1") << u"004999000288505"_s << Amount(1)
        << u"00020101021229390016A000000677010111031500499900028850553037645404"
           "1.005802TH63046CBB"_s;
    // With no amount, the payload has no amount field at all, rather than one holding zero.
    QTest::newRow("mobile, no amount") << u"0812345678"_s << Amount()
        << u"00020101021129370016A0000006770101110113006681234567853037645802TH6304823E"_s;
    QTest::newRow("13 digits, no amount") << u"1103700123458"_s << Amount()
        << u"00020101021129370016A0000006770101110213110370012345853037645802TH6304A6B7"_s;
}

void tst_PromptPay::payload()
{
    QFETCH(QString, identifier);
    QFETCH(Amount, amount);
    QFETCH(QString, expected);
    QCOMPARE(PromptPay::payload(identifier, amount), expected);
}

void tst_PromptPay::refusedPayload_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<Amount>("amount");

    // Unlike identifierProblem, which accepts an empty identifier, payload refuses it.
    QTest::newRow("no identifier") << QString() << Amount(100);
    QTest::newRow("bad check digit") << u"1103700123459"_s << Amount(100);
    QTest::newRow("zero") << u"0812345678"_s << Amount(0);
    // 0.004 rounds to 0.00 at two decimals, so it is refused like zero.
    QTest::newRow("under half a satang") << u"0812345678"_s << Amount(0.004);
    QTest::newRow("negative") << u"0812345678"_s << Amount(-5);
    // 10,000,000,000 is refused while 999,999,999.99 is accepted above, so the upper limit lies
    // between them.
    QTest::newRow("ten thousand million") << u"0812345678"_s << Amount(10000000000.0);
}

void tst_PromptPay::refusedPayload()
{
    QFETCH(QString, identifier);
    QFETCH(Amount, amount);
    // Every refusal is an empty string, never a partial code.
    QCOMPARE(PromptPay::payload(identifier, amount), QString());
}

void tst_PromptPay::identifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("valid");

    // An empty identifier is reported as no problem.
    QTest::newRow("empty: no QR code") << QString() << true;
    QTest::newRow("mobile") << u"0812345678"_s << true;
    QTest::newRow("mobile with blanks") << u"081 234 5678"_s << true;
    // Ten-digit numbers are accepted only with a leading 0.
    QTest::newRow("10 digits not starting with 0") << u"8123456780"_s << false;
    QTest::newRow("9 digits") << u"081234567"_s << false;
    QTest::newRow("13 digits") << u"1103700123458"_s << true;
    // The same 13 digits as the valid row except the last, so only the check digit is wrong.
    QTest::newRow("13 digits, wrong check digit") << u"1103700123457"_s << false;
    QTest::newRow("e-wallet") << u"004999000288505"_s << true;
    // 14 digits fits neither the 13-digit nor the 15-digit form accepted above.
    QTest::newRow("14 digits") << u"00499900028850"_s << false;
    QTest::newRow("letters") << u"08123x5678"_s << false;
}

void tst_PromptPay::identifier()
{
    QFETCH(QString, identifier);
    QFETCH(bool, valid);
    // identifierProblem returns an empty string for an acceptable identifier and a message
    // otherwise.
    const QString problem = PromptPay::identifierProblem(identifier);
    QCOMPARE(problem.isEmpty(), valid);
    // A rejection message must begin with the Thai word the test checks for.
    if (!valid)
        QVERIFY(problem.startsWith(u"พร้อมเพย์"_s));
}

QTEST_GUILESS_MAIN(tst_PromptPay)
#include "tst_promptpay.moc"
