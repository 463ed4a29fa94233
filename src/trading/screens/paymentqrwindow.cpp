/*
 * Builds the dialog that shows a payment payload as a QR code above the establishment, caption,
 * amount and document number. The payload is encoded once in the constructor and drawn into a
 * label, and `codeImage` reads back what that label holds. The dialog deletes itself when closed,
 * and its single button closes it.
 */
#include "paymentqrwindow.h"

#include "paymentqrblock.h"
#include "report/qrsymbol.h"
#include "screenparts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Side of the code on the screen: a phone reads it at arm's length.
constexpr int kCodePixels = 400;

// A centred caption label with its own point size and weight. The label's current font is copied
// first, so only the size and the bold flag change.
QLabel* label(const QString& objectName, const QString& text, int pointSize, bool bold,
              QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignHCenter);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

PaymentQrWindow::PaymentQrWindow(const QString& payload, double amount, const QString& documentNo,
                                 const QString& establishment, QWidget* parent)
    : QDialog(parent), m_payload(payload), m_documentNo(documentNo)
{
    setObjectName(u"paymentQrWindow"_s);
    // The dialog frees itself on close, so a caller must not use the pointer after the window is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(PaymentQrBlock::caption());

    const QrSymbol symbol = QrSymbol::encode(payload);
    m_code = new QLabel(this);
    m_code->setObjectName(u"qrCode"_s);
    m_code->setAlignment(Qt::AlignCenter);
    // If encoding fails, the label stays empty and `codeImage` returns a null image.
    if (!symbol.isNull()) {
        // Whole pixels a module, so every module is as sharp as the screen allows.
        const int module = qMax(4, kCodePixels / (symbol.size() + 2 * QrSymbol::kQuietZone));
        m_code->setPixmap(QPixmap::fromImage(symbol.toImage(module)));
    }

    auto* close = newButton(u"closeButton"_s, u"ปิด"_s, this);
    // As the default button, Close also answers the Enter key.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(u"establishment"_s, establishment, 14, true, this));
    layout->addWidget(label(u"caption"_s, PaymentQrBlock::caption(), 18, true, this));
    layout->addWidget(m_code, 0, Qt::AlignHCenter);
    layout->addWidget(label(u"amount"_s, PaymentQrBlock::amountText(amount), 22, true, this));
    layout->addWidget(label(u"documentNo"_s, u"เลขที่ "_s + documentNo, 12, false, this));
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

QImage PaymentQrWindow::codeImage() const
{
    // Reads back the pixmap the label is showing, so it is exactly what was drawn on screen.
    return m_code->pixmap().toImage();
}

QString PaymentQrWindow::noSettledSale()
{
    return u"ยังไม่มีใบสำคัญขายที่ปิดบัญชีในหน้าจอนี้"_s;
}

QString PaymentQrWindow::noIdentifier()
{
    return u"ยังไม่ได้กำหนดพร้อมเพย์ของสถานประกอบการ (ข้อมูลอ้างอิง สถานประกอบการ)"_s;
}
