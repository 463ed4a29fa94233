#pragma once

#include <QString>

// The fixed texts of the trading model, character for character (blanks included). Screens that
// show the same boxes use these too.
namespace TradingText
{

// Settlement
inline QString settleLocked()
{
    return QStringLiteral("ยังไม่สามารถบันทึกได้ตอนนี้ USER อื่น กำลัง  LOCK  ข้อมูลอยู่ รอสักครู่.  "
                          "แล้วลองใหม่อีกครั้ง ... ");
}
inline QString nothingToSettle()
{
    return QStringLiteral("ไม่มีรายการให้ปิดบัญชี... ");
}

// Numbering
inline QString firstNumberTitle()
{
    return QStringLiteral("กำหนดเลขที่ใบสำคัญครั้งแรก");
}
inline QString firstNumberPrompt()
{
    return QStringLiteral("เลขจำนวน 6 หลัก เช่น 001007 ค่าโดยปริยาย 000001");
}
inline QString firstNumberDefault()
{
    return QStringLiteral("000001");
}
inline QString firstNumberNotNumeric()
{
    return QStringLiteral("ต้องเป็นตัวเลข จำนวน 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
}
inline QString firstNumberNotSixDigits()
{
    return QStringLiteral("ไม่ครบ 6 หลัก ยกเลิกแล้วเริ่มต้นใหม่ นะ.");
}
inline QString drawFailed()
{
    return QStringLiteral(" ยังไม่สามารถกำหนดเลขที่ใบสำคัญตอนนี้ได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง");
}
inline QString drawRetry()
{
    return QStringLiteral("ลองใหม่อีกครั้ง ...");
}

// Numbering refusals of our own: the setting or the series must be corrected first.
// %1 the prefix as stored, %2 the label on the system settings screen, %3 the column.
inline QString badPrefix()
{
    return QStringLiteral(
        "ออกเลขที่ใบสำคัญไม่ได้: รหัสนำหน้าใบสำคัญ \"%1\" ของ %2 (%3) ต้องเป็นตัวอักษร 4 หลักพอดี "
        "และไม่ขึ้นต้นด้วย TEMP กรุณาแก้ไขที่เมนู อ้างอิง > ระบบการทำงาน แล้วทำรายการใหม่");
}
// %1 the head of the series, %2 the label on the system settings screen, %3 the column.
inline QString seriesExhausted()
{
    return QStringLiteral(
        "ออกเลขที่ใบสำคัญไม่ได้: เลขลำดับของชุด %1 ใช้ครบ 999999 แล้ว เลขถัดไปจะยาวเกิน 11 หลัก "
        "กรุณาเปลี่ยนรหัสนำหน้าใบสำคัญของ %2 (%3) ที่เมนู อ้างอิง > ระบบการทำงาน "
        "เพื่อเริ่มชุดเลขใหม่");
}

// A line that another workstation deleted or settled meanwhile.
inline QString lineGone()
{
    return QStringLiteral("รายการนี้ถูกลบหรือปิดบัญชีไปแล้วโดยผู้ใช้คนอื่น");
}

} // namespace TradingText
