/*
 * Plain texts for the sale and purchase entry screen, built fresh by stateless inline functions.
 * Captions that differ between sale and purchase take a TradingMode and pick their wording through
 * Trading::isSale. The window title switches over all four modes.
 * LineEntryPanel::setupFor(Kind::Open) draws the line-entry captions from here, so the entry
 * panel's wording lives in this file and the edit panel's in EditText. Blanks inside and around a
 * caption are part of the text.
 */
#pragma once

#include "tradingmode.h"

#include <QString>

// The entry screen's own texts, character for character (blanks included): captions of the
// window and its pages, and its messages. Texts the trading model shows too are in
// tradingtexts.h, the line checks' messages in linetexts.h.
namespace EntryText
{

// Window caption before the establishment's name.
inline QString modeTitle(TradingMode mode)
{
    // The four modes each get their own title. The empty result after the switch is reached only
    // by a value outside the enum.
    switch (mode) {
    case TradingMode::SaleFlatRate:
        return QStringLiteral(" การจำหน่าย No VAT ... สำหรับ ");
    case TradingMode::SaleVat:
        return QStringLiteral(" การจำหน่าย VAT ... สำหรับ ");
    case TradingMode::PurchaseFlatRate:
        return QStringLiteral(" การนำเข้า No VAT ... สำหรับ ");
    case TradingMode::PurchaseVat:
        return QStringLiteral(" การนำเข้า VAT ... สำหรับ ");
    }
    return {};
}

inline QString partyCodeLabel(TradingMode mode)
{
    // The mode alone decides between the buyer and the seller caption: either sale mode gets the
    // first, either purchase mode the second. The name caption below follows the same rule.
    return Trading::isSale(mode) ? QStringLiteral("รหัสผู้ซื้อ") : QStringLiteral("รหัสผู้ขาย");
}
inline QString partyNameLabel(TradingMode mode)
{
    return Trading::isSale(mode) ? QStringLiteral("ชื่อผู้ซื้อ") : QStringLiteral("ชื่อผู้ขาย");
}
inline QString quantityLabel(TradingMode mode)
{
    // Same texts as EditText::quantityLabel. LineEntryPanel::setMode shows this one only on Open
    // panels.
    return Trading::isSale(mode) ? QStringLiteral("จำนวนจำหน่าย") : QStringLiteral("จำนวนนำเข้า");
}

// Party and document
inline QString search()
{
    // The ampersand makes the next character the Alt shortcut of the button and is not drawn.
    return QStringLiteral("&ค้น");
}
inline QString address()
{
    return QStringLiteral("ที่อยู่");
}
inline QString phone()
{
    return QStringLiteral("โทร.");
}
inline QString documentNumber()
{
    return QStringLiteral("เลขใบสำคัญ");
}
inline QString date()
{
    return QStringLiteral("วันที่");
}
inline QString employee()
{
    return QStringLiteral("ชื่อพนักงาน");
}
inline QString discount()
{
    return QStringLiteral("ส่วนลดรวม/บาท");
}

// Tool bar
inline QString hold()
{
    return QStringLiteral("พักชั่วคราว");
}
inline QString settle()
{
    return QStringLiteral("ปิดบัญชี");
}
inline QString print()
{
    return QStringLiteral("พิมพ์ใบสำคัญ");
}
inline QString exit()
{
    return QStringLiteral("เ&ลิก");
}
inline QString drawerHint()
{
    return QStringLiteral("เปิดลิ้นชักเก็บเงิน");
}

// Lines page
inline QString linesPage()
{
    return QStringLiteral("รายการอุปกรณ์");
}
inline QString colCode()
{
    return QStringLiteral("รหัส");
}
inline QString colItem()
{
    return QStringLiteral("ชื่อสินค้า - บริการ");
}
inline QString colProject()
{
    return QStringLiteral("รหัสโครงการ");
}
inline QString colQuantity()
{
    return QStringLiteral("จำนวน");
}
inline QString colPrice()
{
    return QStringLiteral("ราคา");
}
inline QString colDiscount()
{
    return QStringLiteral("ลด %");
}
inline QString colTotal()
{
    return QStringLiteral("รวม");
}
inline QString addLine()
{
    return QStringLiteral("เพิ่มรายการ");
}
inline QString changeLine()
{
    return QStringLiteral("แก้ไข");
}
inline QString deleteLine()
{
    return QStringLiteral("ลบ");
}
inline QString total()
{
    return QStringLiteral("รวม");
}
inline QString afterDiscount()
{
    return QStringLiteral("หลังส่วนลด");
}
inline QString vat()
{
    return QStringLiteral("ภาษี");
}
inline QString grandTotal()
{
    return QStringLiteral("รวมทั้งสิ้น");
}
inline QString totalsMask()
{
    // Identical, character for character, to EditText::moneyMask.
    return QStringLiteral("##,###,##0.00");
}

// Party search page
inline QString searchName()
{
    return QStringLiteral("ชื่อที่ต้องการค้นหา");
}
inline QString colName()
{
    return QStringLiteral("ชื่อ");
}
inline QString back()
{
    return QStringLiteral("กลับ");
}

// Line entry page
inline QString searchBy()
{
    return QStringLiteral("  ค้นหาโดย  ");
}
inline QString byCode()
{
    return QStringLiteral("รหัส");
}
inline QString byName()
{
    return QStringLiteral("ชื่อ");
}
inline QString productClass()
{
    // Its trailing blanks differ in number from EditText::productClass, so the two captions are
    // not interchangeable.
    return QStringLiteral("  ประเภทสินค้า   ");
}
inline QString class0()
{
    // setupFor(Kind::Open) puts class0, class1 and class2 into classNames in this order. Their
    // radio buttons therefore get ids 0, 1 and 2, and productClass() returns "0" to "2" for them.
    return QStringLiteral("1 สัตว์-พืข");
}
inline QString class1()
{
    return QStringLiteral("2 อาหาร-ปุ๋ย");
}
inline QString class2()
{
    return QStringLiteral("3 อื่น ๆ");
}
inline QString searchText()
{
    return QStringLiteral("รายการที่ค้นหา");
}
inline QString project()
{
    return QStringLiteral("สำหรับโครงการ");
}
inline QString available()
{
    return QStringLiteral("จำนวนที่มี");
}
inline QString unitPrice()
{
    return QStringLiteral("ราคา / หน่วย");
}
inline QString discountRate()
{
    return QStringLiteral("ส่วนลด %");
}
inline QString amount()
{
    return QStringLiteral("เป็นเงิน");
}
inline QString save()
{
    return QStringLiteral("บันทึก");
}
inline QString cancel()
{
    return QStringLiteral("ยกเลิก");
}
inline QString refresh()
{
    // Because this text is not empty, Open panels get a refresh button. The edit setup leaves
    // refreshText empty and gets none.
    return QStringLiteral("Refresh");
}

// Messages
inline QString codeNotFound()
{
    return QStringLiteral("ไม่พบรหัสนี้");
}
inline QString askDelete()
{
    return QStringLiteral("ต้องการลบข้อมูลนี้ ?");
}
inline QString nothingToHold()
{
    return QStringLiteral("ไม่มีรายการให้พักชั่วคราว... ");
}
inline QString askHold()
{
    return QStringLiteral("ต้องการพักรายการนี้ เพื่อไปทำรายการอื่น หรือไม่ ?");
}
inline QString askSettle()
{
    return QStringLiteral("ต้องการปิดบัญชีรายการนี้ หรือไม่ ?");
}
inline QString drawerOpened()
{
    return QStringLiteral("เปิดลิ้นชัก...");
}
inline QString notEnough()
{
    // LineEntryPanel::save shows this on Open panels as it stands, with no quantity appended,
    // unlike EditText::notEnough.
    return QStringLiteral("จำนวนไม่เพียงพอ...");
}

// Messages of our own.
// %1 the mode code as set.
inline QString badMode()
{
    // %1 is the mode code exactly as it was set, quoted so that blanks in it remain visible.
    return QStringLiteral("ไม่รู้จักประเภทรายการ \"%1\" ของหน้าจอซื้อขาย");
}
// %1 the port, %2 the port's error.
inline QString drawerFailed()
{
    return QStringLiteral("เปิดลิ้นชักไม่ได้ : %1");
}

} // namespace EntryText
