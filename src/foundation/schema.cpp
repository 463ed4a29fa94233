/*
 * Describes every table of the database in code (columns with their type and text width, plus
 * indexes) and turns these descriptions into CREATE TABLE, CREATE INDEX and ALTER TABLE statements
 * for either SQLite or the server store. build() assembles the list once. tables() keeps it in a
 * function-local static, and table() and textWidth() look names up in it case-insensitively.
 * declaredType and columnDefinition choose each column's SQL text by store kind. On the server, a
 * table with no AutoIncrement column gets an extra identity column named by rowIdColumn().
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace Schema {
namespace {

Column text(const QString& name, int width)
{
    // Only text columns carry a width; of() gives width 0, which every other type uses.
    return {name, Type::Text, width};
}
Column of(const QString& name, Type type)
{
    return {name, type, 0};
}

// Columns 2 to 16 of the establishment table, shared by orbitsys and farmsys.
QList<Column> establishmentColumns()
{
    return {text(u"OF_NAME"_s, 80),  text(u"OF_ADD0"_s, 20),  text(u"OF_ADD1"_s, 80),
            text(u"OF_ADD2"_s, 80),  text(u"OF_ADD3"_s, 80),  text(u"OF_ADD4"_s, 80),
            text(u"OF_ZIP"_s, 5),    text(u"OF_ADD5"_s, 1),   text(u"OF_TAXID"_s, 13),
            text(u"OF_TEL"_s, 25),   text(u"OF_FAX"_s, 25),   text(u"OF_EMAIL"_s, 50),
            of(u"OF_MENU"_s, Type::Picture), text(u"OF_PHEAD"_s, 1), text(u"OF_STATE"_s, 1)};
}

// Example: numbered("PREFIX", 1, 9, 4) gives PREFIX1 to PREFIX9, each text of width 4. For any
// other type the width is set to 0, so numbered("AC", 1, 30, 0, SmallInt) gives AC1 to AC30 with
// no width. A range with from above to gives no columns.
QList<Column> numbered(const QString& stem, int from, int to, int width, Type type = Type::Text)
{
    QList<Column> cols;
    for (int i = from; i <= to; ++i)
        cols.append({stem + QString::number(i), type, type == Type::Text ? width : 0});
    return cols;
}

// Columns 1 to 43 of orbitsys and farmsys: the key, the establishment, the prefixes, lines,
// views, heads, feet and the logo.
QList<Column> settingsColumns()
{
    // 1 key + 15 establishment + 9 prefixes + 5 lines + 4 views + 4 heads + 4 feet + 1 logo = 43
    // columns.
    QList<Column> cols{of(u"OF_ID"_s, Type::AutoIncrement)};
    cols << establishmentColumns() << numbered(u"PREFIX"_s, 1, 9, 4) << numbered(u"LINE"_s, 1, 5, 1)
         << numbered(u"VIEW"_s, 1, 4, 1) << numbered(u"HEAD"_s, 1, 4, 80)
         << numbered(u"FOOT"_s, 1, 4, 80) << of(u"OF_LOGO"_s, Type::Picture);
    return cols;
}

Table orbitsys()
{
    // The brace form fills name, columns and indexes in that order; the orbitsys-only columns are
    // appended after the 43 shared ones, so they come last in its CREATE TABLE.
    Table t{u"orbitsys"_s, settingsColumns(), {}};
    t.columns << text(u"PRN_TYPE"_s, 1)
              << of(u"PRN_TOP"_s, Type::Float) << of(u"PRN_LEFT"_s, Type::Float)
              << text(u"PRN_PREVIEW"_s, 1) << text(u"PRN_LOGO"_s, 1) << text(u"TAX_STATUS"_s, 1)
              << text(u"COM_PORT"_s, 1)
              // the seller's head office or branch on a full tax invoice (taxpartyid.h)
              << text(u"OF_BRANCH"_s, kBranchWidth)
              // the PromptPay identifier the sale documents' QR codes pay to (promptpay.h)
              << text(u"OF_PROMPTPAY"_s, 15);
    t.indexes = {{u"orbitsys_name"_s, {u"OF_NAME"_s}}};
    return t;
}

Table farmsys()
{
    Table t{u"farmsys"_s, settingsColumns(), {}};
    // VIEW5 and then VIEW6 to VIEW10 continue the VIEW1 to VIEW4 already among the shared columns.
    t.columns << text(u"BILL_DEFAULT"_s, 1)
              << text(u"PRN_TYPE"_s, 1) << of(u"PRN_TOP"_s, Type::Float)
              << of(u"PRN_LEFT"_s, Type::Float) << text(u"PRN_PREVIEW"_s, 1)
              << text(u"PRN_LOGO"_s, 1) << text(u"TAX_STATUS"_s, 1)
              << of(u"TAX_RATE"_s, Type::Float) << text(u"COM_PORT"_s, 1) << text(u"SKIN1"_s, 1)
              << text(u"SKIN2"_s, 1) << text(u"VIEW5"_s, 1) << numbered(u"VIEW"_s, 6, 10, 1);
    t.indexes = {{u"farmsys_name"_s, {u"OF_NAME"_s}}};
    return t;
}

Table que()
{
    Table t{u"que"_s, {}, {}};
    // Each of the seven stems adds the pair QUE_<stem>_N and QUE_<stem>_V, giving 14 text columns
    // of width 11. There is no index and no AutoIncrement column, so on the server this table gets
    // the extra rowid column.
    for (const char* stem : {"SRV", "ORD", "QUO", "INV", "QUO2", "REN", "RET"}) {
        const QString s = u"QUE_"_s + QLatin1StringView(stem);
        t.columns << text(s + u"_N"_s, 11) << text(s + u"_V"_s, 11);
    }
    return t;
}

Table market()
{
    // Unlike the customer, supply, sale and project codes, USRNAME's index is not given the unique
    // flag. The AC columns are appended after the index list is set.
    Table t{u"market"_s,
            {text(u"USRNAME"_s, 16), text(u"PASSWD"_s, kPasswordWidth), text(u"NAME"_s, 40),
             text(u"POSITION"_s, 20)},
            {{u"market_usrname"_s, {u"USRNAME"_s}}}};
    t.columns << numbered(u"AC"_s, 1, 30, 0, Type::SmallInt);
    return t;
}

Table party(const QString& name)
{
    // Called for both customer and supply, so both get the same 21 columns and a unique index
    // named after the table: customer_no or supply_no.
    return {name,
            {text(u"CUST_NO"_s, 5), text(u"CUST_FLAG"_s, 1), text(u"CUST_HEAD"_s, 6),
             text(u"CUST_NAME"_s, 100), text(u"CUST_CARD"_s, 13), text(u"CUST_BIRTH"_s, 10),
             text(u"CUST_ATTN"_s, 50), text(u"CUST_ADD1"_s, 80), text(u"CUST_ADD2"_s, 80),
             text(u"CUST_ADD4"_s, 80), text(u"CUST_ADD5"_s, 1), text(u"CUST_ZIP"_s, 5),
             text(u"CUST_TEL"_s, 25), text(u"CUST_FAX"_s, 25), text(u"CUST_EMAIL"_s, 80),
             text(u"CUST_CRE"_s, 6), of(u"CUST_DISC"_s, Type::Float), text(u"CUST_GROUP"_s, 1),
             // the party's taxpayer number and head office or branch (taxpartyid.h)
             text(u"CUST_TAXNO"_s, 13), text(u"CUST_BRANCH"_s, kBranchWidth),
             // the party's usual credit term in days, offered when a document is settled on
             // credit
             of(u"CUST_TERM"_s, Type::Integer)},
            {{name + u"_no"_s, {u"CUST_NO"_s}, true}}};
}

Table lines(const QString& name)
{
    // Shared by instock and outstock; every index name starts with the table name, since index
    // names must differ across all tables of one database.
    Table t{name,
            {of(u"BILL_ID"_s, Type::AutoIncrement), text(u"BILL_NO"_s, 11),
             of(u"BILL_DATE"_s, Type::Date), text(u"CUST_NO"_s, 10),
             text(u"ACCESSORY_NO"_s, 15), text(u"ACCESSORY_NAME"_s, 45),
             text(u"ACCESSORY_TYPE"_s, 1), text(u"ACCESSORY_SN"_s, 40), of(u"QTY"_s, Type::Float),
             text(u"UNIT_NAME"_s, 10), of(u"PRICE"_s, Type::Float),
             of(u"DISC_RATE"_s, Type::Float), text(u"TAX_STATUS"_s, 1),
             of(u"TAX_RATE"_s, Type::Float), text(u"WARN_TERM"_s, 10), text(u"WARN_DATE"_s, 10),
             of(u"TOTAL"_s, Type::Float), text(u"P_BILL"_s, 11), text(u"FG_CLEAR"_s, 1),
             text(u"FG_END"_s, 1), of(u"STK_POST"_s, Type::Float), text(u"PROJ_NO"_s, 10),
             text(u"SALE_NO"_s, 5), text(u"STAFF_NO"_s, 5), text(u"CUT_STOCK"_s, 1),
             text(u"PROJ_TYPE"_s, 3)},
            {{name + u"_bill_no"_s, {u"BILL_NO"_s}},
             // open lines of a party
             {name + u"_cust_open"_s, {u"CUST_NO"_s, u"FG_CLEAR"_s}},
             // covering index of the stock sums
             {name + u"_stock"_s, {u"ACCESSORY_NO"_s, u"STK_POST"_s, u"PROJ_NO"_s, u"QTY"_s}},
             {name + u"_proj"_s, {u"PROJ_NO"_s, u"PROJ_TYPE"_s}}}};
    // The products bought for each project, in project order (the stock per project).
    if (name == u"instock")
        t.indexes.append({name + u"_project_product"_s, {u"PROJ_NO"_s, u"ACCESSORY_NO"_s}});
    return t;
}

Table header(const QString& name, bool full)
{
    // The period index serves the reports of a period (documents dated from..to), which read
    // the documents' dates, numbers and discounts from it alone.
    Table t{name, {text(u"bill_no"_s, 11), of(u"bill_date"_s, Type::Date)},
            {{name + u"_bill_no"_s, {u"bill_no"_s}},
             {name + u"_period"_s, {u"bill_date"_s, u"bill_no"_s, u"discount"_s}},
             // the credit documents of a party, oldest first (payments.h)
             {name + u"_party"_s, {u"cust_no"_s, u"credit_rate"_s, u"bill_date"_s}}}};
    // Column order depends on full. g_buy gets bill_no, bill_date, credit_rate, due_date, total,
    // discount, aft_discount, vat, grand_total, sale_no, fg_paid, cust_no. g_sale gets bill_no,
    // bill_date, discount, vat, sale_no, fg_paid, credit_rate, due_date, grand_total, cust_no.
    if (full)
        t.columns << text(u"credit_rate"_s, 20) << of(u"due_date"_s, Type::Date)
                  << of(u"total"_s, Type::Float);
    t.columns << of(u"discount"_s, Type::Float);
    if (full)
        t.columns << of(u"aft_discount"_s, Type::Float);
    t.columns << of(u"vat"_s, Type::Float);
    if (full)
        t.columns << of(u"grand_total"_s, Type::Float);
    t.columns << text(u"sale_no"_s, 5) << text(u"fg_paid"_s, 1);
    // Added with payments: the terms of a sale, and on both the party and the grand total
    // kept at settlement and after every change of the lines (payments.h).
    if (!full)
        t.columns << text(u"credit_rate"_s, 20) << of(u"due_date"_s, Type::Date)
                  << of(u"grand_total"_s, Type::Float);
    t.columns << text(u"cust_no"_s, 10);
    return t;
}

// Payments received from customers and made to suppliers, and the documents each pays
// (payments.h). A payment is cancelled, never deleted.
Table payment()
{
    // PAY_NO is unique. payment_party orders one direction's payments of one party by date, and
    // payment_date orders them by date, then direction.
    return {u"payment"_s,
            {of(u"PAY_ID"_s, Type::AutoIncrement), text(u"PAY_NO"_s, 11),
             of(u"PAY_DATE"_s, Type::Date), text(u"PAY_DIR"_s, 1), text(u"CUST_NO"_s, 10),
             text(u"PAY_METHOD"_s, 1), text(u"CHEQUE_NO"_s, 20), text(u"CHEQUE_BANK"_s, 50),
             of(u"AMOUNT"_s, Type::Float), text(u"PAY_MEMO"_s, 100), text(u"SALE_NO"_s, 5),
             text(u"FG_CANCEL"_s, 1), of(u"CANCEL_DATE"_s, Type::Date),
             text(u"CANCEL_REASON"_s, 100)},
            {{u"payment_no"_s, {u"PAY_NO"_s}, true},
             {u"payment_party"_s, {u"PAY_DIR"_s, u"CUST_NO"_s, u"PAY_DATE"_s}},
             {u"payment_date"_s, {u"PAY_DATE"_s, u"PAY_DIR"_s}}}};
}

Table allocation()
{
    // pay_alloc_bill holds PAY_NO and AMOUNT after BILL_NO, so the amounts allocated to a document
    // can be read from the index alone.
    return {u"pay_alloc"_s,
            {of(u"ALLOC_ID"_s, Type::AutoIncrement), text(u"PAY_NO"_s, 11),
             text(u"BILL_NO"_s, 11), of(u"AMOUNT"_s, Type::Float)},
            {{u"pay_alloc_pay"_s, {u"PAY_NO"_s}},
             {u"pay_alloc_bill"_s, {u"BILL_NO"_s, u"PAY_NO"_s, u"AMOUNT"_s}}}};
}

QList<Table> build()
{
    QList<Table> t;
    // This order is the order of createStatements: each table's CREATE TABLE is followed by its
    // own indexes before the next table begins.
    t << orbitsys() << farmsys() << que() << market() << party(u"customer"_s)
      << party(u"supply"_s);
    t << Table{u"sale"_s,
               {text(u"SALE_NO"_s, 5), text(u"SALE_NAME"_s, 80), of(u"SALE_COM"_s, Type::Float),
                text(u"SALE_ADD1"_s, 80), text(u"SALE_ADD2"_s, 80), text(u"SALE_ADD4"_s, 80),
                text(u"SALE_ZIP"_s, 5), text(u"SALE_TEL"_s, 25), of(u"SALARY"_s, Type::Float)},
               {{u"sale_no"_s, {u"SALE_NO"_s}, true}, {u"sale_name"_s, {u"SALE_NAME"_s}}}};
    t << Table{u"project"_s,
               {text(u"PROJ_NO"_s, 10), text(u"PROJ_NAME"_s, 50), text(u"PROJ_TYPE"_s, 1),
                of(u"PROJ_BEG"_s, Type::Date), of(u"PROJ_END"_s, Type::Date),
                of(u"PROJ_MEMO"_s, Type::LongText)},
               {{u"project_no"_s, {u"PROJ_NO"_s}, true}, {u"project_name"_s, {u"PROJ_NAME"_s}}}};
    t << Table{u"t_animal"_s,
               {text(u"animal_no"_s, 5), text(u"animal_name"_s, 30)},
               {{u"t_animal_no"_s, {u"animal_no"_s}, true}}};
    t << Table{u"t_vacine"_s,
               {text(u"vac_no"_s, 5), text(u"vac_name"_s, 40), text(u"vac_type"_s, 5),
                text(u"vac_unit"_s, 10)},
               {{u"t_vacine_no"_s, {u"vac_no"_s}, true}}};
    t << Table{u"t_ill"_s, {text(u"ill_no"_s, 5), text(u"ill_name"_s, 40)},
               {{u"t_ill_no"_s, {u"ill_no"_s}, true}}};
    t << Table{u"t_dead"_s, {text(u"dead_no"_s, 5), text(u"dead_name"_s, 40)},
               {{u"t_dead_no"_s, {u"dead_no"_s}, true}}};
    t << Table{u"product"_s,
               {text(u"PRO_NO"_s, 15),        text(u"PRO_NAME"_s, 50),
                text(u"PRO_TYPE"_s, 3),       text(u"ANIMAL"_s, 30),
                text(u"PRO_PICT"_s, 16),      text(u"PRO_UNIT"_s, 10),
                text(u"PRO_GROUP"_s, 5),      text(u"FATHER"_s, 50),
                text(u"MOTHER"_s, 50),        of(u"BIRTH"_s, Type::Date),
                text(u"SEX"_s, 6),            text(u"COLOR"_s, 20),
                text(u"ATTRIB"_s, 40),        of(u"PRO_BPRICE"_s, Type::Float),
                of(u"PRO_SPRICE"_s, Type::Float), of(u"PRO_SP2"_s, Type::Float),
                of(u"PRO_SP3"_s, Type::Float), of(u"PRO_SP4"_s, Type::Float),
                of(u"PRO_SP5"_s, Type::Float), of(u"EARN"_s, Type::Float),
                text(u"FG_VAT"_s, 1),         text(u"TAX_STATUS"_s, 1),
                of(u"TAX_RATE"_s, Type::Float), text(u"CUT_STOCK"_s, 1),
                text(u"WARN_TERM"_s, 10),     of(u"PRO_TOTAL"_s, Type::Float),
                text(u"PRO_PACK"_s, 15),      of(u"PRO_RORDER"_s, Type::Float),
                text(u"FP"_s, 1),             of(u"PRO_MEMO"_s, Type::LongText)},
               // A class's products in code order with their opening quantities, which the
               // stock balances read from it alone.
               {{u"product_no"_s, {u"PRO_NO"_s}, true},
                {u"product_class"_s, {u"PRO_TYPE"_s, u"PRO_NO"_s, u"PRO_TOTAL"_s}}}};
    t << lines(u"instock"_s) << lines(u"outstock"_s) << header(u"g_buy"_s, true)
      << header(u"g_sale"_s, false);
    t << Table{u"vacine"_s,
               {of(u"vac_id"_s, Type::AutoIncrement), text(u"accessory_no"_s, 40),
                text(u"vac_no"_s, 5), text(u"vac_name"_s, 40), text(u"vac_type"_s, 3),
                of(u"vac_date"_s, Type::Date), of(u"vac_qty"_s, Type::Float),
                text(u"vac_unit"_s, 10), text(u"proj_no"_s, 10)},
               {{u"vacine_accessory"_s, {u"accessory_no"_s}}, {u"vacine_date"_s, {u"vac_date"_s}}}};
    t << Table{u"ill"_s,
               {of(u"ill_id"_s, Type::AutoIncrement), text(u"accessory_no"_s, 40),
                text(u"ill_no"_s, 5), text(u"ill_name"_s, 40), text(u"ill_type"_s, 3),
                of(u"ill_begin_date"_s, Type::Date), of(u"ill_end_date"_s, Type::Date),
                text(u"ill_desc"_s, 40), of(u"ill_memo"_s, Type::LongText),
                text(u"proj_no"_s, 10)},
               {{u"ill_accessory"_s, {u"accessory_no"_s}},
                {u"ill_date"_s, {u"ill_begin_date"_s}}}};
    t << Table{u"dead"_s,
               {of(u"dead_id"_s, Type::AutoIncrement), text(u"accessory_no"_s, 40),
                text(u"dead_no"_s, 5), text(u"dead_name"_s, 40), of(u"dead_date"_s, Type::Date),
                of(u"dead_qty"_s, Type::Float), text(u"dead_unit"_s, 10),
                text(u"dead_type"_s, 3), text(u"proj_no"_s, 10)},
               // covering index of the stock sums
               {{u"dead_stock"_s, {u"accessory_no"_s, u"proj_no"_s, u"dead_qty"_s}},
                {u"dead_date"_s, {u"dead_date"_s}}}};
    t << payment() << allocation();
    return t;
}

} // namespace

const QList<Table>& tables()
{
    // Built on the first call only, with thread-safe initialisation of the static. table() hands
    // out pointers into this list, which stay valid for the rest of the program.
    static const QList<Table> all = build();
    return all;
}

const Table* table(const QString& name)
{
    for (const Table& t : tables()) {
        // Case-insensitive, so "G_SALE" finds g_sale; the first match wins, and an unknown name
        // gives nullptr.
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

int textWidth(const QString& tableName, const QString& column)
{
    const Table* t = table(tableName);
    if (!t)
        return 0;
    // Gives 0 for an unknown table, an unknown column and any non-text column alike, so a caller
    // cannot tell these cases apart by the value.
    for (const Column& c : t->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == Type::Text ? c.width : 0;
    }
    return 0;
}

// SQLite tables have an implicit rowid of this name. On the server, tableStatements adds a column
// of this name to each table without an AutoIncrement column.
QString rowIdColumn()
{
    return u"rowid"_s;
}

// True as soon as any column is AutoIncrement; such a table declares its own primary key, so
// tableStatements adds no rowid column to it.
bool hasOwnKey(const Table& table)
{
    for (const Column& c : table.columns) {
        if (c.type == Type::AutoIncrement)
            return true;
    }
    return false;
}

namespace {

QString serverType(const Column& column)
{
    switch (column.type) {
    case Type::Text:
        return u"varchar(%1)"_s.arg(column.width);
    case Type::Integer:
        return u"integer"_s;
    case Type::AutoIncrement:
        // BY DEFAULT lets an insert supply its own key value instead of the generated one.
        return u"integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    case Type::SmallInt:
        return u"smallint"_s;
    case Type::Float:
        return u"double precision"_s;
    case Type::Date:
        return u"date"_s;
    case Type::LongText:
        return u"text"_s;
    case Type::Picture:
        return u"bytea"_s;
    }
    // Reached only for a value outside the enumeration; gives an empty type.
    return {};
}

} // namespace

QString declaredType(const Column& column, StoreLocation::Kind store)
{
    // Server columns take the lower-case types above; every other store kind gets the SQLite
    // declarations below.
    if (store == StoreLocation::Kind::Server)
        return serverType(column);
    switch (column.type) {
    case Type::Text:
        // SQLite does not enforce the width in VARCHAR(n); the declaration only gives the column
        // text affinity.
        return u"VARCHAR(%1)"_s.arg(column.width);
    case Type::Integer:
        return u"INTEGER"_s;
    case Type::AutoIncrement:
        return u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    case Type::SmallInt:
        return u"SMALLINT"_s;
    case Type::Float:
        // By SQLite's type-name rules, DOUBLE gets real affinity.
        return u"DOUBLE"_s;
    case Type::Date:
        return u"DATE"_s;
    case Type::LongText:
        return u"TEXT"_s;
    case Type::Picture:
        return u"BLOB"_s;
    }
    return {};
}

namespace {

QString columnDefinition(const Column& c, StoreLocation::Kind store)
{
    // Example: OF_ZIP becomes "OF_ZIP VARCHAR(5)" on SQLite and "OF_ZIP varchar(5) COLLATE "C"" on
    // the server.
    QString col = c.name + u' ' + declaredType(c, store);
    // Codes and names compare and sort by code point, as on SQLite.
    if (store == StoreLocation::Kind::Server && (c.type == Type::Text || c.type == Type::LongText))
        col += u" COLLATE \"C\""_s;
    return col;
}

} // namespace

QString addColumnStatement(const QString& table, const Column& column, StoreLocation::Kind store)
{
    // Example: CUST_TERM added to customer on SQLite gives "ALTER TABLE customer ADD COLUMN
    // CUST_TERM INTEGER".
    return u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(table, columnDefinition(column, store));
}

QString indexStatement(const Table& table, const Index& index)
{
    // Example: the party index of customer gives "CREATE UNIQUE INDEX customer_no ON customer
    // (CUST_NO)"; a non-unique index gives "CREATE INDEX …".
    return u"CREATE %1INDEX %2 ON %3 (%4)"_s.arg(index.unique ? u"UNIQUE "_s : QString(),
                                                  index.name, table.name,
                                                  index.columns.join(u", "_s));
}

QStringList tableStatements(const Table& t, StoreLocation::Kind store)
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << columnDefinition(c, store);
    // Example: que gets "rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" on the server;
    // on SQLite no column is added, and the implicit rowid of the same name is there instead.
    if (store == StoreLocation::Kind::Server && !hasOwnKey(t))
        cols << rowIdColumn() + u" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    // The CREATE TABLE comes first in the list because the index statements after it need the
    // table to exist.
    QStringList out{u"CREATE TABLE %1 (%2)"_s.arg(t.name, cols.join(u", "_s))};
    for (const Index& i : t.indexes)
        out << indexStatement(t, i);
    return out;
}

QStringList createStatements(StoreLocation::Kind store)
{
    QStringList out;
    // One list for the whole schema: tables and their indexes in build() order, each run in turn.
    for (const Table& t : tables())
        out << tableStatements(t, store);
    return out;
}

} // namespace Schema
