/*
 * Builds the text of a PromptPay QR code. The identifier is normalised and checked, and any amount
 * is rounded to two decimals. The data objects (tag, two-digit length, value) are then joined in a
 * fixed order. The text ends with tag 63, whose value is the CRC of everything before it,
 * including that tag and its length.
 */
#include "promptpay.h"

#include "taxpartyid.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace PromptPay {

namespace {

const QString kApplicationId = u"A000000677010111"_s;
constexpr qsizetype kMaxAmountLength = 13;

bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// One data object: the tag, the length of the value in two digits, the value.
QString field(const QString& tag, const QString& value)
{
    // Example: field("58", "TH") gives "5802TH"; the length is the value's character count,
    // zero-padded to two digits.
    return tag + u"%1"_s.arg(value.size(), 2, 10, QChar(u'0')) + value;
}

// The account sub-object of tag 29: 01 a mobile number in international form ("0066" and
// the number without its leading 0, padded to 13 digits), 02 a 13-digit number, 03 an
// e-wallet number.
QString account(const QString& id)
{
    // Example: 0812345678 drops its leading 0 and gets 66 in front, giving 66812345678, which
    // padding to 13 turns into 0066812345678.
    if (id.size() == 10)
        return field(u"01"_s, (u"66"_s + id.mid(1)).rightJustified(13, u'0'));
    if (id.size() == 13)
        return field(u"02"_s, id);
    return field(u"03"_s, id);
}

} // namespace

QString normalized(const QString& identifier)
{
    QString digits;
    for (QChar c : identifier) {
        if (!c.isSpace() && c != u'-')
            digits.append(c);
    }
    return digits;
}

QString identifierProblem(const QString& identifier)
{
    const QString id = normalized(identifier);
    if (id.isEmpty())
        return {};
    const QString general =
        u"พร้อมเพย์ต้องเป็นหมายเลขโทรศัพท์มือถือ 10 หลัก (ขึ้นต้นด้วย 0), "
        "เลขประจำตัวผู้เสียภาษีหรือเลขประจำตัวประชาชน 13 หลัก "
        "หรือเลขกระเป๋าเงินอิเล็กทรอนิกส์ (e-Wallet) 15 หลัก"_s;
    if (!allDigits(id))
        return general;
    switch (id.size()) {
    case 10:
        return id.startsWith(u'0') ? QString() : general;
    case 13:
        // checkDigit gives a number and at(12) a character, so the character's code minus '0'
        // turns it into its digit value before comparing.
        if (TaxPartyId::checkDigit(id) != id.at(12).unicode() - u'0')
            return u"พร้อมเพย์ %1 ไม่ถูกต้อง : เลขหลักสุดท้าย (เลขตรวจสอบ) ไม่ตรงกับ 12 หลักแรก"_s
                .arg(id);
        return {};
    case 15:
        return {};
    default:
        return general;
    }
}

quint16 crc16(const QByteArray& data)
{
    quint16 crc = 0xFFFF;
    for (char byte : data) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString amountText(double amount)
{
    // Rounds to satang first: 7.126 gives round(712.6) / 100 = 7.13, written "7.13"; 5 gives
    // "5.00".
    return QString::number(std::round(amount * 100) / 100, 'f', 2);
}

QString payload(const QString& identifier, std::optional<double> amount)
{
    const QString id = normalized(identifier);
    if (id.isEmpty() || !identifierProblem(id).isEmpty())
        return {};
    QString amountValue;
    if (amount) {
        // NaN, infinities and amounts that round below one satang are refused (0.004 gives
        // round(0.4) = 0).
        if (!std::isfinite(*amount) || std::round(*amount * 100) < 1)
            return {};
        amountValue = amountText(*amount);
        if (amountValue.size() > kMaxAmountLength)
            return {};
    }
    QString text = field(u"00"_s, u"01"_s) + field(u"01"_s, amount ? u"12"_s : u"11"_s)
                   + field(u"29"_s, field(u"00"_s, kApplicationId) + account(id))
                   + field(u"53"_s, u"764"_s);
    if (amount)
        text += field(u"54"_s, amountValue);
    // "6304" (the CRC tag and its length) is appended before the checksum is worked out, because
    // the CRC covers it; four upper-case hex digits then end the text.
    text += field(u"58"_s, u"TH"_s) + u"6304"_s;
    return text + u"%1"_s.arg(crc16(text.toLatin1()), 4, 16, QChar(u'0')).toUpper();
}

} // namespace PromptPay
