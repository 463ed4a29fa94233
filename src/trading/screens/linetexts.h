#pragma once

#include <QString>

// The messages of the line checks, character for character; the entry and the edit screens
// show the same ones.
namespace LineText
{

// The names the messages give the figures of a line.
inline QString quantityField()
{
    return QStringLiteral("จำนวน");
}
inline QString priceField()
{
    return QStringLiteral("ราคาหน่วยละ");
}
inline QString discountField()
{
    return QStringLiteral("ลด %");
}

inline QString quantityNotPositive()
{
    return QStringLiteral("จำนวนต้องมากกว่า 0");
}
inline QString priceNegative()
{
    return QStringLiteral("ราคาหน่วยละต้องไม่ติดลบ");
}
inline QString discountOutOfRange()
{
    return QStringLiteral("ลด % ต้องอยู่ระหว่าง 0 ถึง 100");
}
inline QString amountTooLarge()
{
    return QStringLiteral("เป็นเงินต้องไม่เกิน 999,999,999.99");
}
inline QString noProduct()
{
    return QStringLiteral("ยังไม่ได้เลือกสินค้า กรุณาค้นหาหรือเลือกสินค้าจากรายการก่อนบันทึก");
}

} // namespace LineText
