#pragma once

#include <QDialog>

class QLabel;

// The window the counter turns to the customer after a sale is settled: the PromptPay QR code
// that pays the document's grand total, large enough to scan from the screen, with the caption,
// the amount and the document's number. It does not wait: the clerk closes it when paid.
class PaymentQrWindow final : public QDialog
{
    Q_OBJECT

public:
    // `payload` is the code's text (promptpay.h).
    PaymentQrWindow(const QString& payload, double amount, const QString& documentNo,
                    const QString& establishment, QWidget* parent = nullptr);

    QString payload() const { return m_payload; }
    QString documentNo() const { return m_documentNo; }
    // The code as shown.
    QImage codeImage() const;

    // Messages of the key that shows the window again.
    static QString noSettledSale();
    static QString noIdentifier();

private:
    QString m_payload;
    QString m_documentNo;
    QLabel* m_code = nullptr;
};
