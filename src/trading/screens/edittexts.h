/*
 * Plain texts for the edit screen of settled documents, built fresh by stateless inline functions.
 * The few that depend on the mode switch on TradingMode or ask Trading::isSale.
 * LineEntryPanel::setupFor reads the line-panel group of these texts when it builds a panel for
 * any kind other than Kind::Open. The blanks at either end of a caption are part of the text.
 */
#pragma once

#include "tradingmode.h"

#include <QString>
#include <QStringList>

// The edit screen's own texts, character for character (blanks included): captions of the
// window, its pages and its line panel, and its messages. The line checks' messages both
// screens show are in linetexts.h.
namespace EditText
{

// Window caption before the establishment's name.
inline QString caption(TradingMode mode)
{
    // The switch covers all four modes. The empty caption after it is only reached by a value
    // outside the enum.
    switch (mode) {
    case TradingMode::SaleFlatRate:
        return QStringLiteral(" แก้ไขการจำหน่าย No VAT ... สำหรับ ");
    case TradingMode::SaleVat:
        return QStringLiteral(" แก้ไขการจำหน่าย VAT ... สำหรับ ");
    case TradingMode::PurchaseFlatRate:
        return QStringLiteral(" แก้ไขการนำเข้า No VAT ... สำหรับ ");
    case TradingMode::PurchaseVat:
        return QStringLiteral(" แก้ไขการนำเข้า VAT ... สำหรับ ");
    }
    return {};
}
inline QString quantityLabel(TradingMode mode)
{
    // Both sale modes get the first caption and both purchase modes get the second.
    // LineEntryPanel::setMode uses this one for edit panels and EntryText's for entry panels.
    return Trading::isSale(mode) ? QStringLiteral("จำนวนจำหน่าย") : QStringLiteral("จำนวนนำเข้า");
}

// Heading and tool bar
inline QString documentNumber()
{
    return QStringLiteral("เลขใบสำคัญ");
}
inline QString date()
{
    return QStringLiteral("วันที่");
}
inline QString party()
{
    return QStringLiteral("รหัสผู้ขาย");
}
inline QString find()
{
    return QStringLiteral("ค้นหาเลขที่ใบสำคัญ");
}
inline QString print()
{
    return QStringLiteral("พิมพ์ใบสำคัญ");
}
inline QString exit()
{
    // In Qt button captions the ampersand marks the next character as the Alt shortcut and is not
    // drawn. The same applies to the add, edit, remove, refresh, save and cancel captions.
    return QStringLiteral("เ&ลิก");
}

// Lines page
inline QStringList lineColumns()
{
    // Eight headings, built as a new list on each call.
    return {QStringLiteral("เลขที่ใบสำคัญ"), QStringLiteral("วันที่"),       QStringLiteral("ชื่ออุปกรณ์"),
            QStringLiteral("จำนวน"),      QStringLiteral("ราคา/หน่วย"), QStringLiteral("ลด %"),
            QStringLiteral("รวม"),        QStringLiteral("Paid")};
}
inline QString add()
{
    return QStringLiteral("เ&พิ่ม");
}
inline QString edit()
{
    return QStringLiteral("แ&ก้ไข");
}
inline QString remove()
{
    return QStringLiteral("ล&บ");
}
inline QString refresh()
{
    return QStringLiteral("&Refresh");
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
inline QString moneyMask()
{
    // Identical, character for character, to EntryText::totalsMask.
    return QStringLiteral("##,###,##0.00");
}

// Line panel
inline QString searchText()
{
    return QStringLiteral("รายการที่ค้นหา");
}
inline QString searchBy()
{
    // The padding blanks are kept because LineEntryPanel::buildChoices uses this text as a group
    // box title, and productClass below likewise.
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
    return QStringLiteral("  ประเภทสินค้า    ");
}
inline QStringList classNames()
{
    // LineEntryPanel::buildChoices makes one radio button per entry, with ids 0, 1 and 2 in this
    // order. An extra entry here would give an extra class button and a productClass() value of
    // "3".
    return {QStringLiteral("1 สัตว์-พืช"), QStringLiteral("2 อาหาร-ปุ๋ย"), QStringLiteral("3 อื่น ๆ")};
}
inline QString code()
{
    return QStringLiteral("รหัส");
}
inline QString name()
{
    return QStringLiteral("ชื่อ");
}
inline QString project()
{
    return QStringLiteral("สำหรับโครงการ");
}
inline QString available()
{
    return QStringLiteral("จำนวนที่มี");
}
inline QString price()
{
    return QStringLiteral("ราคาหน่วยละ");
}
inline QString discount()
{
    return QStringLiteral("ลด %");
}
inline QString amount()
{
    return QStringLiteral("เป็นเงิน");
}
inline QString save()
{
    return QStringLiteral("บัน&ทึก");
}
inline QString cancel()
{
    return QStringLiteral("&ยกเลิก");
}

// Find page
inline QString findNumber()
{
    return QStringLiteral("เลขใบสำคัญที่ต้องการค้นหา");
}
inline QString numbers()
{
    return QStringLiteral("เลขใบสำคัญ");
}
inline QString back()
{
    return QStringLiteral("กลับ");
}

// Messages
// Followed by the quantity available.
inline QString notEnough()
{
    // LineEntryPanel::save appends the available quantity through PlainNumber. A balance of 3
    // shows this text followed by "3".
    return QStringLiteral("จำนวนไม่พอ... ");
}
inline QString locked()
{
    return QStringLiteral("ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่...");
}
inline QString askDelete()
{
    return QStringLiteral("ต้องการลบข้อมูลนี้ ?");
}
inline QString lineNotFound()
{
    return QStringLiteral("ไม่พบข้อมูลนี้...");
}

// Refusals of our own: nothing is written.
// %1 the code typed.
inline QString codeMismatch()
{
    // LineEntryPanel::save fills %1 with the trimmed code field when that code differs, ignoring
    // case, from the product found.
    return QStringLiteral("รหัส \"%1\" ไม่ตรงกับสินค้าที่เลือก กรุณาค้นหาหรือเลือกสินค้าจากรายการก่อนบันทึก");
}
inline QString noStockSetting()
{
    // LineEntryPanel::save shows this when the product's stock setting is neither "0" nor "1". The
    // line is then not emitted.
    return QStringLiteral("สินค้านี้ยังไม่ได้กำหนดการตัดสต็อกในทะเบียนสินค้า จึงบันทึกลงเอกสารไม่ได้");
}

} // namespace EditText
