/*
 * Writes a sample farm's registers into the store: the farm's own details, customers, suppliers,
 * staff, projects, code lists and products. Every register goes through insertAll, which binds one
 * row at a time by named parameter and stops that register at its first failing row. fillRegisters
 * runs each register in turn whatever happened before and gathers the error texts, so an empty
 * result means every statement succeeded. Rows go through db.exec, so each is its own unit of work
 * unless the caller has begun a transaction.
 */
#include "demodata.h"

#include "database.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace Demo {

namespace {

// Runs `sql` once per row, pairing params.at(i) with the row's i-th value; returns the first
// failure's text, or an empty string when every row went in.
QString insertAll(Database& db, const QString& sql, const QStringList& params,
                  const QList<QVariantList>& rows)
{
    for (const QVariantList& values : rows) {
        // Built afresh for each row so no value from an earlier row lingers.
        QVariantMap map;
        // A row shorter than `params` leaves the rest bound as an invalid QVariant (null), since
        // QVariantList::value(i) gives a default value past the end; values beyond `params` are
        // ignored.
        for (int i = 0; i < params.size(); ++i)
            map.insert(params.at(i), values.value(i));
        // Stops at the first failing row: rows before it stay written, rows after it are not
        // tried. For example, a failure on the third of five rows returns its text with two rows
        // written.
        if (StoreError e = db.exec(sql, map))
            return e.text;
    }
    return {};
}

} // namespace

QString fillRegisters(Database& db)
{
    // Each register's failure text is appended here; every later register is still attempted after
    // one fails.
    QString err;
    // An UPDATE with no WHERE: it sets every row of orbitsys, and changes nothing, without error,
    // when the table has no row.
    err += insertAll(db,
                     u"UPDATE orbitsys SET OF_NAME = :pof_name, OF_ADD1 = :pof_add1, "
                     "OF_ADD2 = :pof_add2, OF_ADD4 = :pof_add4, OF_ZIP = :pof_zip, "
                     "OF_TAXID = :pof_taxid, OF_TEL = :pof_tel, OF_EMAIL = :pof_email"_s,
                     {u":pof_name"_s, u":pof_add1"_s, u":pof_add2"_s, u":pof_add4"_s,
                      u":pof_zip"_s, u":pof_taxid"_s, u":pof_tel"_s, u":pof_email"_s},
                     {{u"ฟาร์มสุขใจ"_s, u"99 หมู่ 4 ตำบลหนองหญ้าไซ"_s, u"อำเภอสามชุก"_s,
                       u"สุพรรณบุรี"_s, u"72130"_s, u"0105548000127"_s, u"035-571234"_s,
                       u"sukjai@example.com"_s}});
    // One template for customers and suppliers, which share the CUST_ columns; %1 is the table
    // name. CUST_FAX and CUST_ADD5 are always written as empty strings.
    const QString party =
        u"INSERT INTO %1 (CUST_NO, CUST_NAME, CUST_ADD1, CUST_ADD2, CUST_ADD4, CUST_ZIP, "
        "CUST_TEL, CUST_FAX, CUST_EMAIL, CUST_CRE, CUST_GROUP, CUST_ADD5) VALUES (:pcust_no, "
        ":pcust_name, :pcust_add1, :pcust_add2, :pcust_add4, :pcust_zip, :pcust_tel, '', "
        ":pcust_email, :pcust_cre, :pcust_group, '')"_s;
    // Order matters: the i-th name takes each row's i-th value, so for C0001 :pcust_no gets
    // "C0001" and :pcust_group gets "A".
    const QStringList partyParams = {u":pcust_no"_s,   u":pcust_name"_s, u":pcust_add1"_s,
                                     u":pcust_add2"_s, u":pcust_add4"_s, u":pcust_zip"_s,
                                     u":pcust_tel"_s,  u":pcust_email"_s, u":pcust_cre"_s,
                                     u":pcust_group"_s};
    // An empty email binds an empty string, not null.
    err += insertAll(
        db, party.arg(u"customer"_s), partyParams,
        {{u"C0001"_s, u"ร้านสมบูรณ์การเกษตร"_s, u"12 ถนนมาลัยแมน"_s, u"ตำบลท่าพี่เลี้ยง"_s,
          u"สุพรรณบุรี"_s, u"72000"_s, u"035-521111"_s, u""_s, u"สด"_s, u"A"_s},
         {u"C0002"_s, u"นายประสิทธิ์ ใจดี"_s, u"45 หมู่ 2"_s, u"ตำบลบ้านช้าง"_s,
          u"อ่างทอง"_s, u"14000"_s, u"081-2345678"_s, u""_s, u"30 ว."_s, u"B"_s},
         {u"C0003"_s, u"บริษัท ไทยมีทโปรดักส์ จำกัด"_s, u"88/8 ถนนพหลโยธิน"_s,
          u"แขวงจตุจักร"_s, u"กรุงเทพมหานคร"_s, u"10900"_s, u"02-9395555"_s,
          u"buy@thaimeat.example.com"_s, u"60 ว."_s, u"A"_s},
         {u"C0004"_s, u"ตลาดนัดเกษตรกรสามชุก"_s, u"1 ถนนสามชุก-ด่านช้าง"_s, u""_s,
          u"สุพรรณบุรี"_s, u"72130"_s, u"035-571900"_s, u""_s, u"สด"_s, u"C"_s},
         {u"C0005"_s, u"นางสาวมาลี ศรีสุข"_s, u"7 ซอยวัดป่า"_s, u"ตำบลโพธิ์พระยา"_s,
          u"สุพรรณบุรี"_s, u"72000"_s, u"089-7654321"_s, u""_s, u"15 ว."_s, u"B"_s}});
    err += insertAll(
        db, party.arg(u"supply"_s), partyParams,
        {{u"S0001"_s, u"บริษัท อาหารสัตว์เจริญ จำกัด"_s, u"200 ถนนเพชรเกษม"_s,
          u"ตำบลนครชัยศรี"_s, u"นครปฐม"_s, u"73120"_s, u"034-331234"_s,
          u"sales@charoenfeed.example.com"_s, u"30 ว."_s, u"A"_s},
         {u"S0002"_s, u"ฟาร์มพ่อพันธุ์ราชบุรี"_s, u"15 หมู่ 7"_s, u"ตำบลโพธาราม"_s,
          u"ราชบุรี"_s, u"70120"_s, u"032-231122"_s, u""_s, u"สด"_s, u"A"_s},
         {u"S0003"_s, u"ร้านปุ๋ยและเคมีเกษตรรุ่งเรือง"_s, u"3 ถนนเณรแก้ว"_s, u""_s,
          u"สุพรรณบุรี"_s, u"72000"_s, u"035-500300"_s, u""_s, u"15 ว."_s, u"B"_s},
         {u"S0004"_s, u"ห้างหุ้นส่วน สัตวแพทย์บริการ"_s, u"9/1 ถนนประชาธิปไตย"_s, u""_s,
          u"อ่างทอง"_s, u"14000"_s, u"035-611999"_s, u""_s, u"30 ว."_s, u"B"_s}});
    // SALE_ADD2 is fixed empty; commission and salary go in as doubles.
    err += insertAll(
        db,
        u"INSERT INTO sale (SALE_NO, SALE_NAME, SALE_COM, SALE_ADD1, SALE_ADD2, SALE_ADD4, "
        "SALE_ZIP, SALE_TEL, SALARY) VALUES (:psale_no, :psale_name, :psale_com, :psale_add1, "
        "'', :psale_add4, :psale_zip, :psale_tel, :psalary)"_s,
        {u":psale_no"_s, u":psale_name"_s, u":psale_com"_s, u":psale_add1"_s, u":psale_add4"_s,
         u":psale_zip"_s, u":psale_tel"_s, u":psalary"_s},
        {{u"E01"_s, u"สมชาย รักงาน"_s, 2.0, u"10 หมู่ 4"_s, u"สุพรรณบุรี"_s, u"72130"_s,
          u"086-1112222"_s, 12000.0},
         {u"E02"_s, u"สุดา ขยันดี"_s, 1.5, u"22 หมู่ 5"_s, u"สุพรรณบุรี"_s, u"72130"_s,
          u"087-3334444"_s, 11000.0},
         {u"E03"_s, u"วิชัย มั่นคง"_s, 0.0, u"5 หมู่ 1"_s, u"อ่างทอง"_s, u"14000"_s,
          u"088-5556666"_s, 15000.0}});
    // Dates bind as QDate values, which the driver converts for the column.
    err += insertAll(
        db,
        u"INSERT INTO project (PROJ_NO, PROJ_NAME, PROJ_TYPE, PROJ_BEG, PROJ_END, PROJ_MEMO) "
        "VALUES (:pproj_no, :pproj_name, '', :pproj_beg, :pproj_end, :pproj_memo)"_s,
        {u":pproj_no"_s, u":pproj_name"_s, u":pproj_beg"_s, u":pproj_end"_s, u":pproj_memo"_s},
        {{u"P2569-01"_s, u"เลี้ยงโคขุน รุ่น 1/2569"_s, QDate(2026, 1, 15), QDate(2026, 12, 31),
          u"โคขุน 20 ตัว คอก A"_s},
         {u"P2569-02"_s, u"สุกรขุน รุ่น 2/2569"_s, QDate(2026, 3, 1), QDate(2026, 9, 30),
          u"สุกร 50 ตัว โรงเรือน 2"_s},
         {u"P2569-03"_s, u"แปลงมะม่วงน้ำดอกไม้"_s, QDate(2026, 5, 1), QDate(2027, 4, 30),
          u"10 ไร่ แปลงหลังบ้าน"_s}});
    // With no column list the VALUES must cover every column of the table in its declared order,
    // so this serves only tables of exactly two columns taking :pno then :pname.
    const QString code = u"INSERT INTO %1 VALUES (:pno, :pname)"_s;
    // Codes T01 to T05 are the ones the product rows below put in ANIMAL.
    err += insertAll(db, code.arg(u"t_animal"_s), {u":pno"_s, u":pname"_s},
                     {{u"T01"_s, u"โคเนื้อ"_s},
                      {u"T02"_s, u"สุกร"_s},
                      {u"T03"_s, u"ไก่ไข่"_s},
                      {u"T04"_s, u"ไม้ผล"_s},
                      {u"T05"_s, u"อาหารสัตว์"_s}});
    err += insertAll(db, code.arg(u"t_ill"_s), {u":pno"_s, u":pname"_s},
                     {{u"I01"_s, u"ปากและเท้าเปื่อย"_s},
                      {u"I02"_s, u"ท้องเสีย"_s},
                      {u"I03"_s, u"ปอดบวม"_s},
                      {u"I04"_s, u"เต้านมอักเสบ"_s}});
    // vac_type is fixed empty.
    err += insertAll(
        db,
        u"INSERT INTO t_vacine (vac_no, vac_name, vac_type, vac_unit) "
        "VALUES (:pvac_no, :pvac_name, '', :pvac_unit)"_s,
        {u":pvac_no"_s, u":pvac_name"_s, u":pvac_unit"_s},
        {{u"V01"_s, u"วัคซีนปากและเท้าเปื่อย"_s, u"ซีซี"_s},
         {u"V02"_s, u"วัคซีนคอบวม"_s, u"ซีซี"_s},
         {u"V03"_s, u"ยาถ่ายพยาธิ"_s, u"ซีซี"_s},
         {u"V04"_s, u"ปุ๋ยสูตร 15-15-15"_s, u"กก."_s}});
    // Columns not taken from a row are fixed: empty strings for PRO_PICT, PRO_GROUP, ATTRIB,
    // WARN_TERM and PRO_MEMO, zero for PRO_SP2 to PRO_SP5 and PRO_RORDER. The 16 names bind each
    // row's 16 values in order; goods with no birth date pass QVariant(), which binds null.
    err += insertAll(
        db,
        u"INSERT INTO product (PRO_NO, PRO_NAME, PRO_TYPE, ANIMAL, PRO_PICT, PRO_UNIT, PRO_GROUP, "
        "FATHER, MOTHER, BIRTH, SEX, COLOR, ATTRIB, PRO_BPRICE, PRO_SPRICE, PRO_SP2, PRO_SP3, "
        "PRO_SP4, PRO_SP5, TAX_STATUS, TAX_RATE, CUT_STOCK, WARN_TERM, PRO_TOTAL, PRO_RORDER, "
        "PRO_MEMO) VALUES (:ppro_no, :ppro_name, :ppro_type, :panimal, '', :ppro_unit, '', "
        ":pfather, :pmother, :pbirth, :psex, :pcolor, '', :ppro_bprice, :ppro_sprice, 0, 0, 0, "
        "0, :ptax_status, :ptax_rate, :pcut_stock, '', :ppro_total, 0, '')"_s,
        {u":ppro_no"_s, u":ppro_name"_s, u":ppro_type"_s, u":panimal"_s, u":ppro_unit"_s,
         u":pfather"_s, u":pmother"_s, u":pbirth"_s, u":psex"_s, u":pcolor"_s,
         u":ppro_bprice"_s, u":ppro_sprice"_s, u":ptax_status"_s, u":ptax_rate"_s,
         u":pcut_stock"_s, u":ppro_total"_s},
        {{u"COW-0001"_s, u"โคขุนบราห์มันลูกผสม"_s, u"0"_s, u"T01"_s, u"ตัว"_s, u"บราห์มัน 12"_s,
          u"พื้นเมือง 4"_s, QDate(2025, 6, 10), u"ผู้"_s, u"สีแดง หูยาว"_s, 18000.0, 32000.0,
          u"1"_s, 0.0, u"1"_s, 0.0},
         {u"COW-0002"_s, u"โคขุนชาร์โรเลส์ลูกผสม"_s, u"0"_s, u"T01"_s, u"ตัว"_s,
          u"ชาร์โรเลส์ 3"_s, u"บราห์มัน 8"_s, QDate(2025, 7, 2), u"เมีย"_s, u"สีขาวครีม"_s,
          20000.0, 35000.0, u"1"_s, 0.0, u"1"_s, 0.0},
         {u"PIG-0001"_s, u"สุกรขุนลาร์จไวท์"_s, u"0"_s, u"T02"_s, u"ตัว"_s, u""_s, u""_s,
          QDate(2026, 2, 20), u"-"_s, u"ขาว"_s, 2500.0, 7500.0, u"1"_s, 0.0, u"1"_s, 0.0},
         {u"MGO-0001"_s, u"ต้นมะม่วงน้ำดอกไม้สีทอง"_s, u"0"_s, u"T04"_s, u"ต้น"_s, u""_s, u""_s,
          QDate(2026, 5, 5), u"-"_s, u"กิ่งเสียบยอด"_s, 80.0, 150.0, u"1"_s, 0.0, u"1"_s, 0.0},
         {u"FD-001"_s, u"อาหารโคขุน 16% โปรตีน"_s, u"1"_s, u"T05"_s, u"กระสอบ"_s, u""_s, u""_s,
          QVariant(), u""_s, u""_s, 320.0, 380.0, u"2"_s, 7.0, u"1"_s, 0.0},
         {u"FD-002"_s, u"อาหารสุกรขุน"_s, u"1"_s, u"T05"_s, u"กระสอบ"_s, u""_s, u""_s, QVariant(),
          u""_s, u""_s, 410.0, 470.0, u"2"_s, 7.0, u"1"_s, 0.0},
         {u"FZ-001"_s, u"ปุ๋ยสูตร 15-15-15"_s, u"1"_s, u""_s, u"กระสอบ"_s, u""_s, u""_s,
          QVariant(), u""_s, u""_s, 850.0, 950.0, u"2"_s, 7.0, u"1"_s, 0.0},
         {u"GD-001"_s, u"ถังให้น้ำอัตโนมัติ"_s, u"2"_s, u""_s, u"ใบ"_s, u""_s, u""_s, QVariant(),
          u""_s, u""_s, 450.0, 590.0, u"2"_s, 7.0, u"1"_s, 0.0},
         {u"GD-002"_s, u"ค่าขนส่ง"_s, u"2"_s, u""_s, u"เที่ยว"_s, u""_s, u""_s, QVariant(), u""_s,
          u""_s, 0.0, 500.0, u"1"_s, 0.0, u"0"_s, 0.0}});
    // Empty only when every register was written in full.
    return err;
}

} // namespace Demo
