#pragma once

#include <QString>

// The fixed texts of payments, shared by the model, the payments screen and the edit screen.
namespace PaymentText
{

inline QString noParty()
{
    return QStringLiteral("กรุณาเลือกลูกค้าหรือผู้จำหน่ายก่อน");
}
inline QString noAmount()
{
    return QStringLiteral("จำนวนเงินต้องมากกว่า 0");
}
inline QString noChequeNo()
{
    return QStringLiteral("การชำระด้วยเช็ค ต้องใส่เลขที่เช็ค");
}
inline QString noDate()
{
    return QStringLiteral("วันที่ไม่ถูกต้อง");
}
inline QString noReason()
{
    return QStringLiteral("การยกเลิกการชำระเงิน ต้องระบุเหตุผล");
}
// %1 the payment number
inline QString paymentGone(const QString& paymentNo)
{
    return QStringLiteral("ไม่พบการชำระเงินเลขที่ %1").arg(paymentNo);
}
inline QString alreadyCancelled(const QString& paymentNo)
{
    return QStringLiteral("การชำระเงินเลขที่ %1 ถูกยกเลิกไปแล้ว").arg(paymentNo);
}
// Entry screen: the document's terms.
inline QString terms()
{
    return QStringLiteral("การชำระเงิน");
}
inline QString daysSuffix()
{
    return QStringLiteral(" วัน");
}
// %1 the party's unallocated credit
inline QString offerCredit(const QString& amount)
{
    return QStringLiteral("ลูกค้า/ผู้จำหน่ายรายนี้มีเงินชำระล่วงหน้าคงเหลือ %1 บาท "
                          "ต้องการนำมาชำระใบสำคัญที่ค้างอยู่หรือไม่ ?")
        .arg(amount);
}

// Edit screen: a document that payments have paid. %1 the payments with their amounts, %2 what
// they pay in all.
inline QString editPaidDocument(const QString& payments, const QString& total)
{
    return QStringLiteral("ใบสำคัญนี้มีการรับ/จ่ายชำระเงินแล้ว %1 รวม %2 บาท ถ้าแก้ไขจนยอดรวมน้อยกว่า"
                          "ยอดที่ชำระ ส่วนต่างจะเป็นเงินเครดิตคงเหลือของลูกค้า/ผู้จำหน่าย "
                          "ต้องการแก้ไขหรือไม่ ?")
        .arg(payments, total);
}
// %1 the payment numbers
inline QString lastLineOfPaidDocument(const QString& payments)
{
    return QStringLiteral("ลบรายการสุดท้ายของใบสำคัญนี้ไม่ได้ เพราะมีการชำระเงินแล้ว (%1) "
                          "ต้องยกเลิกการชำระเงินก่อน")
        .arg(payments);
}

} // namespace PaymentText
