/*
 * Defines each concrete register as a RegisterDefinition. Customers and suppliers come from one
 * party template, employees and projects are spelled out in full, and product types, vaccines and
 * diseases come from a code-list template. Each definition also names the columns of other tables
 * that hold its codes, so deleting a code in use asks first. Each screen's constructor hands its
 * definition to RegisterScreen.
 */
#include "registermembers.h"

#include "taxpartyid.h"

using namespace Qt::StringLiterals;

using Kind = EntryField::Kind;
using Style = RegisterDefinition::Style;

namespace {

// The usual credit term: empty, or whole days from 0 to 365.
QString termProblem(const QString& typed)
{
    bool ok = false;
    // The text is trimmed first, so " 30 " gives 30 and passes. "400" fails the range, "abc" fails
    // the conversion, and a blank text passes as no term.
    const int days = typed.trimmed().toInt(&ok);
    if (typed.trimmed().isEmpty() || (ok && days >= 0 && days <= 365))
        return {};
    return u"ระยะเวลาเครดิตต้องเป็นจำนวนวัน 0 ถึง 365"_s;
}

// Customers and suppliers share their table layout and differ in their texts.
RegisterDefinition partyRegister(const QString& screen, const QString& title, const QString& table,
                                 const QString& codeLabel, const QString& nameLabel)
{
    RegisterDefinition d;
    d.screen = screen;
    d.title = title;
    d.table = table;
    d.style = Style::Detailed;
    // rowid is aliased as row_key, the keyColumn by which the update and the delete find their
    // row.
    d.listSql = u"select rowid as row_key, * from %1 order by rowid"_s.arg(table);
    // Both party tables use cust_ column names, so only the table name differs.
    d.codeCheckSql = u"select cust_no, cust_name from %1"_s.arg(table);
    d.codeTitle = codeLabel;
    d.nameTitle = nameLabel;
    // Order matters: the definition takes the first field as the code and the second as the name,
    // and the rest follow in Enter-key order.
    d.fields = {
        {.column = u"cust_no"_s, .label = codeLabel, .note = u"( ไม่เกิน 5 หลัก )"_s,
         .inputLimit = 5},
        {.column = u"cust_name"_s, .label = nameLabel, .inputLimit = 50},
        {.column = u"cust_add1"_s, .label = u"ที่อยู่"_s},
        {.column = u"cust_add2"_s, .name = u"ที่อยู่ (บรรทัดที่ 2)"_s},
        {.column = u"cust_add4"_s, .label = u"จังหวัด"_s},
        {.column = u"cust_zip"_s, .label = u"รหัสไปรษณีย์"_s, .inputLimit = 5},
        {.column = u"cust_tel"_s, .label = u"โทร."_s},
        {.column = u"cust_fax"_s, .label = u"Fax"_s},
        {.column = u"cust_cre"_s, .label = u"เครดิต"_s, .kind = Kind::List,
         .onAdd = u"สด"_s,
         .choices = {u"สด"_s, u"3 ว."_s, u"7 ว."_s, u"15 ว."_s, u"30 ว."_s, u"45 ว."_s,
                     u"60 ว."_s, u"90 ว."_s, u"120 ว."_s, u"0 ด."_s, u"1 ด."_s, u"2 ด."_s,
                     u"3 ด."_s, u"4 ด."_s, u"5 ด."_s, u"6 ด."_s}},
        {.column = u"cust_group"_s, .label = u"เกรด"_s, .note = u"( 1 หลัก )"_s,
         .inputLimit = 40},
        {.column = u"cust_taxno"_s, .label = u"เลขประจำตัวผู้เสียภาษี"_s,
         .note = u"( 13 หลัก )"_s, .inputLimit = 13, .check = &TaxPartyId::numberProblem},
        {.column = u"cust_branch"_s, .label = u"สาขา"_s,
         .note = u"( สำนักงานใหญ่ หรือเลขที่สาขา 5 หลัก )"_s, .kind = Kind::List,
         .choices = {QString(), TaxPartyId::headOffice()}, .check = &TaxPartyId::branchProblem},
        // offered as the term of a document settled on credit; empty: none kept
        {.column = u"cust_term"_s, .label = u"เครดิตปกติ (วัน)"_s, .note = u"( 0 - 365 วัน )"_s,
         .kind = Kind::Number, .inputLimit = 3, .optionalNumber = true, .check = &termProblem},
    };
    return d;
}

// The code lists: code and name, the code locked while a row is edited.
RegisterDefinition codeList(const QString& screen, const QString& title, const QString& table,
                            const QString& codeColumn, const QString& nameColumn,
                            const QString& listSql, const QString& codeCheckSql)
{
    RegisterDefinition d;
    d.screen = screen;
    d.title = title;
    d.table = table;
    d.style = Style::CodeList;
    d.listSql = listSql;
    d.codeCheckSql = codeCheckSql;
    // Every code list uses the same plain code and name titles, in its search panel and its grid.
    d.codeTitle = u"รหัส"_s;
    d.nameTitle = u"ชื่อ"_s;
    // Every code list limits its code to 3 characters and its name to 50.
    d.fields = {
        {.column = codeColumn, .label = u"รหัส"_s, .inputLimit = 3},
        {.column = nameColumn, .label = u"ชื่อ"_s, .inputLimit = 50},
    };
    return d;
}

} // namespace

RegisterDefinition CustomerRegister::registerDefinition()
{
    RegisterDefinition d = partyRegister(u"TRef_Cust"_s, u" ทะเบียนลูกค้า"_s, u"customer"_s,
                                         u"รหัสลูกค้า"_s, u"ชื่อลูกค้า"_s);
    // Customer codes are counted in outstock.cust_no before a delete; supplier codes are counted
    // in instock.cust_no.
    d.uses = {{u"outstock"_s, u"cust_no"_s}};
    return d;
}

CustomerRegister::CustomerRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition SupplierRegister::registerDefinition()
{
    RegisterDefinition d = partyRegister(u"TRef_Supply"_s, u" ทะเบียนผู้ขาย"_s, u"supply"_s,
                                         u"รหัสผู้ขาย"_s, u"ชื่อผู้ขาย"_s);
    d.uses = {{u"instock"_s, u"cust_no"_s}};
    return d;
}

SupplierRegister::SupplierRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition EmployeeRegister::registerDefinition()
{
    RegisterDefinition d;
    d.screen = u"TRef_Sale"_s;
    d.title = u" ทะเบียนพนักงาน"_s;
    d.table = u"sale"_s;
    d.style = Style::Detailed;
    d.listSql = u"select rowid as row_key, * from  sale order by rowid"_s;
    d.codeCheckSql = u"select sale_no, sale_name from  sale"_s;
    d.codeTitle = u"รหัสพนักงาน"_s;
    d.nameTitle = u"ชื่อพนักงาน"_s;
    d.fields = {
        {.column = u"sale_no"_s, .label = u"รหัสพนักงาน"_s, .note = u"( ไม่เกิน 5 หลัก )"_s,
         .inputLimit = 5},
        {.column = u"sale_name"_s, .label = u"ชื่อพนักงาน"_s, .inputLimit = 50},
        {.column = u"sale_add1"_s, .label = u"ที่อยู่"_s},
        {.column = u"sale_add2"_s, .name = u"ที่อยู่ (บรรทัดที่ 2)"_s},
        {.column = u"sale_add4"_s, .label = u"จังหวัด"_s},
        {.column = u"sale_zip"_s, .label = u"รหัสไปรษณีย์"_s, .inputLimit = 5},
        {.column = u"sale_tel"_s, .label = u"โทร."_s},
        {.column = u"sale_com"_s, .label = u"คอมมิสชั่น"_s, .note = u"%"_s,
         .kind = Kind::Number, .onAdd = u"0"_s, .numberRequired = true},
        {.column = u"salary"_s, .label = u"เงินเดือน"_s, .kind = Kind::Number,
         .inputLimit = 40, .onAdd = u"0"_s, .numberRequired = true},
    };
    // An employee's code can appear in both stock tables, so useCountSql adds the two counts.
    d.uses = {{u"instock"_s, u"sale_no"_s}, {u"outstock"_s, u"sale_no"_s}};
    return d;
}

EmployeeRegister::EmployeeRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition ProjectRegister::registerDefinition()
{
    RegisterDefinition d;
    d.screen = u"TRef_Project"_s;
    d.title = u" ทะเบียนโครงการ"_s;
    d.table = u"project"_s;
    d.style = Style::Detailed;
    d.listSql = u"select rowid as row_key, * from  project order by rowid"_s;
    d.codeCheckSql = u"select proj_no, proj_name from  project"_s;
    d.codeTitle = u"รหัสโครงการ"_s;
    d.nameTitle = u"ชื่อโครงการ"_s;
    d.fields = {
        {.column = u"proj_no"_s, .label = u"รหัสโครงการ"_s, .note = u"( ไม่เกิน 10 หลัก )"_s,
         .inputLimit = 10},
        {.column = u"proj_name"_s, .label = u"ชื่อโครงการ"_s, .inputLimit = 50},
        {.column = u"proj_beg"_s, .label = u"วันที่เริ่มต้น"_s, .kind = Kind::Date},
        {.column = u"proj_end"_s, .label = u"วันที่สิ้นสุด"_s, .kind = Kind::Date},
        {.column = u"proj_memo"_s, .label = u"หมายเหตุ"_s, .kind = Kind::Memo},
    };
    // A project's code is counted across five tables before a delete.
    d.uses = {{u"instock"_s, u"proj_no"_s}, {u"outstock"_s, u"proj_no"_s},
              {u"vacine"_s, u"proj_no"_s},  {u"ill"_s, u"proj_no"_s},
              {u"dead"_s, u"proj_no"_s}};
    return d;
}

ProjectRegister::ProjectRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition ProductTypeRegister::registerDefinition()
{
    // The list is ordered by code, unlike the party, employee and project registers, which keep
    // rowid order.
    RegisterDefinition d = codeList(u"TRef_Type"_s, u" ประเภทสินค้า"_s, u"t_animal"_s, u"animal_no"_s,
                    u"animal_name"_s, u"select rowid as row_key, * from  t_animal order by animal_no"_s,
                    u"select * from  t_animal order by animal_no"_s);
    // The product table's animal column holds these type codes, so deleting a type that products
    // use asks first.
    d.uses = {{u"product"_s, u"animal"_s}};
    return d;
}

ProductTypeRegister::ProductTypeRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition VaccineRegister::registerDefinition()
{
    RegisterDefinition d = codeList(u"TRef_Service"_s, u" ทะเบียนยา - วัคซีน"_s, u"t_vacine"_s, u"vac_no"_s,
                    u"vac_name"_s, u"select rowid as row_key, * from  t_vacine order by vac_no"_s,
                    u"select * from  t_vacine order by vac_no"_s);
    d.uses = {{u"vacine"_s, u"vac_no"_s}};
    return d;
}

VaccineRegister::VaccineRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}

RegisterDefinition DiseaseRegister::registerDefinition()
{
    // The disease code check has no order by, unlike the product-type and vaccine checks.
    RegisterDefinition d = codeList(u"TRef_Ill"_s, u" ทะเบียนโรค"_s, u"t_ill"_s, u"ill_no"_s, u"ill_name"_s,
                    u"select rowid as row_key, * from  t_ill order by ill_no"_s, u"select * from  t_ill "_s);
    d.uses = {{u"ill"_s, u"ill_no"_s}};
    return d;
}

DiseaseRegister::DiseaseRegister(QWidget* parent) : RegisterScreen(registerDefinition(), parent) {}
