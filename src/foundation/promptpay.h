#pragma once

#include <QString>

#include <optional>

// PromptPay: the national transfer scheme a customer pays by with a bank app, scanning a QR code
// that names the payee and the amount. The code's text follows the EMVCo merchant-presented
// format as Thai QR Payment uses it for a PromptPay credit transfer; the symbol itself is drawn
// by the report engine (report/qrsymbol.h).
namespace PromptPay {

// The identifier as stored: blanks and dashes typed between the digits are left out.
QString normalized(const QString& identifier);

// Empty when `identifier` is empty (no QR code anywhere) or a valid PromptPay identifier: a
// mobile number of 10 digits starting with 0, a taxpayer or citizen number of 13 digits with
// its check digit (taxpartyid.h), or an e-wallet number of 15 digits. Otherwise the message
// that tells the user what is wrong.
QString identifierProblem(const QString& identifier);

// The CRC-16/CCITT-FALSE of `data` (polynomial 0x1021, initial value 0xFFFF, no reflection,
// no final exclusive or).
quint16 crc16(const QByteArray& data);

// The text of the QR code that pays `amount` baht (rounded to satang) to `identifier`, or a
// code without an amount (the payer types it) when none is given. Empty when the identifier
// is not valid, or the amount is not above 0 or does not fit the format (13 characters).
QString payload(const QString& identifier, std::optional<double> amount);

// The amount as the code and the printed block give it: two decimals, no grouping.
QString amountText(double amount);

} // namespace PromptPay
