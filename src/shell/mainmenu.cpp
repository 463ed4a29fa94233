/*
 * Builds the main window's menu as one table of entries and a second table of which menus each
 * login level may use. Each entry names its parent by object name and carries a command: submenu,
 * screen, local page, web page, about, exit or nothing. A screen entry also holds the screen's
 * object name, an optional SharedState member with the value that goes with it, a guard and an
 * optional shortcut. Both tables are built on first use and never change, so pointers returned by
 * find stay valid. applyRights goes through the rights table and enables or disables the QAction
 * children of the menu owner whose object names it lists.
 */
#include "mainmenu.h"

#include "maker.h"

#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace MainMenu {

namespace {

// Fills the fields every entry has; the remaining fields keep Entry's defaults.
Entry make(const QString& parent, const QString& name, const QString& caption, Command command,
           const QString& target = {})
{
    Entry e;
    e.parent = parent;
    e.objectName = name;
    e.caption = caption;
    e.command = command;
    e.target = target;
    return e;
}

// A submenu has no target; its children refer to it through their parent name.
Entry submenu(const QString& parent, const QString& name, const QString& caption)
{
    return make(parent, name, caption, Command::Submenu);
}

// With no member pointer and an empty value the screen entry sets no variant; Guard::None is the
// default.
Entry screen(const QString& parent, const QString& name, const QString& caption,
             const QString& target, QString SharedState::*code = nullptr,
             const QString& value = {}, Guard guard = Guard::None)
{
    Entry e = make(parent, name, caption, Command::Screen, target);
    e.code = code;
    e.codeValue = value;
    e.guard = guard;
    return e;
}

// `e` with a key that runs it from anywhere in the main window.
Entry keyed(Entry e, const QString& shortcut)
{
    e.shortcut = shortcut;
    return e;
}

// Kept in the table but hidden, and runs no command.
Entry inert(const QString& parent, const QString& name, const QString& caption)
{
    Entry e = make(parent, name, caption, Command::Nothing);
    e.hidden = true;
    return e;
}

// Builds the list in display order, with each submenu appended before the entries that name it as
// their parent.
QList<Entry> build()
{
    // Shorthands used below: mode is the tradingMode member, and entry and edit are the two
    // guards.
    const auto mode = &SharedState::tradingMode;
    const auto entry = Guard::EntryScreen;
    const auto edit = Guard::EditScreen;
    const QString flat = u"ภาษีเหมาจ่าย (&F)"_s;
    const QString vat = u"ภาษีมูลค่าเพิ่ม (&V)"_s;
    const QString total = u"จำนวนรวม (&T)"_s;
    const QString detail = u"แยกรายละเอียด (&D)"_s;
    QList<Entry> m;

    // The first entry has no parent and no caption; it is marked as the picture and opens the
    // local product page.
    Entry picture = make({}, u"mnuPicture"_s, {}, Command::LocalPage, u"Product/product.html"_s);
    picture.picture = true;
    m << picture;

    m << submenu({}, u"mnuLogin"_s, u"&Login"_s)
      << screen(u"mnuLogin"_s, u"mnuLoginEnter"_s, u"Login เข้าระบบ (&L)"_s, u"Tpasswd"_s);

    const QString t = u"mnuTrans"_s;
    // Tfill and Tedit_fill are each reached by four entries that differ only in the tradingMode
    // value: 1 and 2 for the mnuSale flat and VAT entries, 3 and 4 for the mnuBuy ones.
    m << submenu({}, t, u"รายการ (&T)"_s)
      << submenu(t, u"mnuBuy"_s, u"ซื้อ / รับสินค้าเข้า STOCK (&B)"_s)
      << keyed(screen(u"mnuBuy"_s, u"mnuBuyFlat"_s, flat, u"Tfill"_s, mode, u"3"_s, entry), u"F3"_s)
      << keyed(screen(u"mnuBuy"_s, u"mnuBuyVat"_s, vat, u"Tfill"_s, mode, u"4"_s, entry),
               u"Shift+F3"_s)
      << submenu(t, u"mnuEditBuy"_s, u"แก้ไขนำเข้า (&E)"_s)
      << screen(u"mnuEditBuy"_s, u"mnuEditBuyFlat"_s, flat, u"Tedit_fill"_s, mode, u"3"_s, edit)
      << screen(u"mnuEditBuy"_s, u"mnuEditBuyVat"_s, vat, u"Tedit_fill"_s, mode, u"4"_s, edit)
      << submenu(t, u"mnuSale"_s, u"ขาย / จำหน่าย (&S)"_s)
      << keyed(screen(u"mnuSale"_s, u"mnuSaleFlat"_s, flat, u"Tfill"_s, mode, u"1"_s, entry),
               u"F2"_s)
      << keyed(screen(u"mnuSale"_s, u"mnuSaleVat"_s, vat, u"Tfill"_s, mode, u"2"_s, entry),
               u"Shift+F2"_s)
      << submenu(t, u"mnuEditSale"_s, u"แก้ไขการจำหน่าย (&A)"_s)
      << screen(u"mnuEditSale"_s, u"mnuEditSaleFlat"_s, flat, u"Tedit_fill"_s, mode, u"1"_s, edit)
      << screen(u"mnuEditSale"_s, u"mnuEditSaleVat"_s, vat, u"Tedit_fill"_s, mode, u"2"_s, edit)
      << screen(t, u"mnuPayment"_s, u"รับ / จ่ายชำระเงิน (&P)"_s, u"Tpayment"_s)
      << screen(t, u"mnuVacine"_s, u"บันทึกการให้วัคซีน (&V)"_s, u"Twork_vacine"_s)
      << screen(t, u"mnuIll"_s, u"บันทึกการป่วย (&I)"_s, u"Twork_ill"_s)
      << screen(t, u"mnuDead"_s, u"บันทึกการตาย (&D)"_s, u"Twork_dead"_s)
      << inert(t, u"mnuDrawer"_s, u"เปิดลิ้นชักเก็บเงิน (&C)"_s)
      << screen(t, u"mnuDataTools"_s, u"จัดการฐานข้อมูล (&M)"_s, u"Tdata_tools"_s)
      << make(t, u"mnuExit"_s, u"เ&ลิกการทำงาน ( EXIT )"_s, Command::Exit);

    // TRef_Part_Pict serves three register entries, which are told apart by productRegisterVariant
    // 0, 1 and 2.
    const QString r = u"mnuRef"_s;
    const auto kind = &SharedState::productRegisterVariant;
    m << submenu({}, r, u"อ้างอิง (&R)"_s)
      << screen(r, u"mnuRefCust"_s, u"ทะเบียนลูกค้า (&C)"_s, u"TRef_Cust"_s)
      << screen(r, u"mnuRefSupply"_s, u"ทะบียนผู้ขาย (&S)"_s, u"TRef_Supply"_s)
      << screen(r, u"mnuRefSale"_s, u"ทะเบียนพนักงาน (&E)"_s, u"TRef_Sale"_s)
      << screen(r, u"mnuRefProject"_s, u"ทะเบียนโครงการ (&P)"_s, u"TRef_Project"_s)
      << screen(r, u"mnuRefType"_s, u"ประเภทสินค้า (&T)"_s, u"TRef_Type"_s)
      << screen(r, u"mnuRefAnimal"_s, u"ทะเบียนสัตว์ / พืช (&A)"_s, u"TRef_Part_Pict"_s, kind, u"0"_s)
      << screen(r, u"mnuRefFeed"_s, u"ทะเบียนอาหาร / ปุ๋ย (&F)"_s, u"TRef_Part_Pict"_s, kind, u"1"_s)
      << screen(r, u"mnuRefOther"_s, u"ทะเบียนสินค้าอื่น ๆ (&O)"_s, u"TRef_Part_Pict"_s, kind, u"2"_s)
      << screen(r, u"mnuRefService"_s, u"ทะเบียนวัคซีน - ยา (&V)"_s, u"TRef_Service"_s)
      << screen(r, u"mnuRefIll"_s, u"ทะเบียนโรค (&D)"_s, u"TRef_Ill"_s)
      << screen(r, u"mnuRefOffice"_s, u"สถานประกอบการ (&B)"_s, u"TRef_Office"_s)
      << screen(r, u"mnuRefSysFarm"_s, u"ระบบการทำงาน  (&Y)"_s, u"TRef_Sys_Farm"_s);

    // productClassVariant is shared: the product reports use 0, 1 and 2, and the TCust_Supp_Label
    // entries use 0 and 1, so its meaning depends on which screen is opened.
    const auto cls = &SharedState::productClassVariant;
    const auto vac = &SharedState::vaccinationReportVariant;
    const auto ill = &SharedState::illnessReportVariant;
    const auto dead = &SharedState::deathReportVariant;
    const auto buySale = &SharedState::tradeReportVariant;
    const auto project = &SharedState::projectReportVariant;
    const auto tax = &SharedState::taxReportVariant;
    const QString byAnimal = u"โดยสัตว์ - พืช (&A)"_s;
    const QString byProject = u"โดยโครงการ (&P)"_s;
    const QString byDate = u"โดยวันที่ (&D)"_s;
    m << submenu({}, u"mnuReport"_s, u"รายงาน (&P)"_s);

    // The death-by-date entry opens Trep_service_by_date with byDateReportVariant 2, while the
    // vaccination and illness date entries open screens of their own with no variant.
    m << submenu(u"mnuReport"_s, u"mnuRepAnimal"_s, u"สัตว์ / พืช (&A)"_s)
      << submenu(u"mnuRepAnimal"_s, u"mnuRepAnimalReg"_s, u"ทะเบียนสัตว์ / พืช (&R)"_s)
      << screen(u"mnuRepAnimalReg"_s, u"mnuRepAnimalTotal"_s, total, u"Trep_product"_s, cls, u"0"_s)
      << screen(u"mnuRepAnimalReg"_s, u"mnuRepAnimalDetail"_s, detail, u"Trep_product_detail"_s,
                cls, u"0"_s)
      << submenu(u"mnuRepAnimal"_s, u"mnuRepVacine"_s, u"การให้วัคซีน (&V)"_s)
      << screen(u"mnuRepVacine"_s, u"mnuRepVacineAnimal"_s, byAnimal, u"Trep_vacine"_s, vac, u"0"_s)
      << screen(u"mnuRepVacine"_s, u"mnuRepVacineProject"_s, byProject, u"Trep_vacine"_s, vac,
                u"1"_s)
      << screen(u"mnuRepVacine"_s, u"mnuRepVacineDate"_s, byDate, u"Trep_vacine_by_date"_s)
      << submenu(u"mnuRepAnimal"_s, u"mnuRepIll"_s, u"การป่วย (&I)"_s)
      << screen(u"mnuRepIll"_s, u"mnuRepIllAnimal"_s, byAnimal, u"Trep_ill"_s, ill, u"0"_s)
      << screen(u"mnuRepIll"_s, u"mnuRepIllProject"_s, byProject, u"Trep_ill"_s, ill, u"1"_s)
      << screen(u"mnuRepIll"_s, u"mnuRepIllDate"_s, byDate, u"Trep_ill_by_date"_s)
      << submenu(u"mnuRepAnimal"_s, u"mnuRepDead"_s, u"การตาย (&E)"_s)
      << screen(u"mnuRepDead"_s, u"mnuRepDeadAnimal"_s, byAnimal, u"Trep_dead"_s, dead, u"0"_s)
      << screen(u"mnuRepDead"_s, u"mnuRepDeadProject"_s, u"โครงการ (&P)"_s, u"Trep_dead"_s, dead,
                u"1"_s)
      << screen(u"mnuRepDead"_s, u"mnuRepDeadDate"_s, u"วันที่ตาย (&D)"_s, u"Trep_service_by_date"_s,
                &SharedState::byDateReportVariant, u"2"_s)
      << screen(u"mnuRepAnimal"_s, u"mnuRepSexAge"_s, u"อายุ / เพศ (&S)"_s, u"Trep_sex_age"_s);

    m << submenu(u"mnuReport"_s, u"mnuRepFeed"_s, u"อาหารสัตว์ / ปุ๋ย (&F)"_s)
      << submenu(u"mnuRepFeed"_s, u"mnuRepFeedReg"_s, u"ทะเบียนอาหารสัตว์ / ปุ๋ย (&R)"_s)
      << screen(u"mnuRepFeedReg"_s, u"mnuRepFeedTotal"_s, total, u"Trep_product"_s, cls, u"1"_s)
      << screen(u"mnuRepFeedReg"_s, u"mnuRepFeedDetail"_s, detail, u"Trep_product_detail"_s, cls,
                u"1"_s)
      << screen(u"mnuRepFeed"_s, u"mnuRepFeedUse"_s, u"การใช้อาหารสัตว์ / ปุ๋ย (&U)"_s,
                u"Trep_use_for_project"_s, &SharedState::feedUseVariant, u"1"_s);

    m << submenu(u"mnuReport"_s, u"mnuRepOther"_s, u"สินค้าอื่น ๆ (&O)"_s)
      << screen(u"mnuRepOther"_s, u"mnuRepOtherTotal"_s, total, u"Trep_product"_s, cls, u"2"_s)
      << screen(u"mnuRepOther"_s, u"mnuRepOtherDetail"_s, detail, u"Trep_product_detail"_s, cls,
                u"2"_s);

    // The product search gets the F4 key; the age search has no key.
    m << submenu(u"mnuReport"_s, u"mnuRepFind"_s, u"ค้นหา (&N)"_s)
      << keyed(screen(u"mnuRepFind"_s, u"mnuRepFindProduct"_s,
                      u" สัตว์ / พืช  อาหารสัตว์ / ปุ๋ย  อุปกรณ์ และ อื่น ๆ (&P)"_s,
                      u"Tfind_product_code"_s),
               u"F4"_s)
      << screen(u"mnuRepFind"_s, u"mnuRepFindAge"_s, u" อายุสัตว์/พืช  และการให้วัคซีน (&A)"_s,
                u"Trep_day_vacine"_s);

    m << screen(u"mnuReport"_s, u"mnuRepCust"_s, u"ลูกค้า  (Customer) (&C)"_s, u"TCust_Supp_Label"_s,
                cls, u"0"_s)
      << screen(u"mnuReport"_s, u"mnuRepSupply"_s, u"ผู้ขาย  (Supply) (&S)"_s, u"TCust_Supp_Label"_s,
                cls, u"1"_s);

    m << submenu(u"mnuReport"_s, u"mnuRepEmployee"_s, u"พนักงาน (&E)"_s)
      << screen(u"mnuRepEmployee"_s, u"mnuRepEmployeeList"_s, u"ทะเบียนพนักงาน (&L)"_s, u"TrepSale"_s)
      << inert(u"mnuRepEmployee"_s, u"mnuRepEmployeeSales"_s, u"***ผลงานขาย (&S)"_s);

    // Trbuy_sale, TrProject and Tb_s_Tax each serve both sides, with 0 for the mnuRepBuy entries
    // and 1 for the mnuRepSale ones.
    m << submenu(u"mnuReport"_s, u"mnuRepBuy"_s, u"รายจ่าย / ซื้อ (&B)"_s)
      << keyed(screen(u"mnuRepBuy"_s, u"mnuRepBuyDate"_s, u"ซื้อ / นำเข้า (&D)"_s, u"Trbuy_sale"_s,
                      buySale, u"0"_s),
               u"F6"_s)
      << screen(u"mnuRepBuy"_s, u"mnuRepBuyProject"_s, u"ซื้อ / นำเข้า ( รายโครงการ ) (&P)"_s,
                u"TrProject"_s, project, u"0"_s)
      << screen(u"mnuRepBuy"_s, u"mnuRepBuyTax"_s, u"รายงานภาษีซื้อ (&T)"_s, u"Tb_s_Tax"_s, tax, u"0"_s);

    m << submenu(u"mnuReport"_s, u"mnuRepSale"_s, u"รายรับ / ขาย (&I)"_s)
      << keyed(screen(u"mnuRepSale"_s, u"mnuRepSaleDate"_s, u"ขาย / จำหน่าย (&D)"_s, u"Trbuy_sale"_s,
                      buySale, u"1"_s),
               u"F5"_s)
      << screen(u"mnuRepSale"_s, u"mnuRepSaleProject"_s, u"ขาย / จำหน่าย ( รายโครงการ ) (&P)"_s,
                u"TrProject"_s, project, u"1"_s)
      << screen(u"mnuRepSale"_s, u"mnuRepSaleTax"_s, u"รายงานภาษีขาย (&T)"_s, u"Tb_s_Tax"_s, tax, u"1"_s);

    m << screen(u"mnuReport"_s, u"mnuRepProfit"_s, u"กำไร - ขาดทุน (&L)"_s, u"Tprofit"_s)
      << screen(u"mnuReport"_s, u"mnuRepProjectResult"_s, u"ผลการดำเนินงานโครงการ (&J)"_s,
                u"Trep_project_result"_s);

    // Trep_owed shows receivables with owedReportVariant 0 and payables with 1.
    const auto owed = &SharedState::owedReportVariant;
    m << submenu(u"mnuReport"_s, u"mnuRepOwed"_s, u"ลูกหนี้ / เจ้าหนี้ (&W)"_s)
      << screen(u"mnuRepOwed"_s, u"mnuRepReceivables"_s, u"ลูกหนี้คงค้าง (&R)"_s, u"Trep_owed"_s,
                owed, u"0"_s)
      << screen(u"mnuRepOwed"_s, u"mnuRepPayables"_s, u"เจ้าหนี้คงค้าง (&P)"_s, u"Trep_owed"_s,
                owed, u"1"_s)
      << screen(u"mnuRepOwed"_s, u"mnuRepStatement"_s, u"ใบแจ้งยอดบัญชีลูกค้า (&S)"_s,
                u"Trep_statement"_s)
      << screen(u"mnuRepOwed"_s, u"mnuRepPayments"_s, u"การรับ / จ่ายชำระเงิน (&M)"_s,
                u"Trep_payments"_s);

    // The tools menu is hidden and disabled, and holds a single item with no caption that does
    // nothing.
    Entry tools = submenu({}, u"mnuTools"_s, u"เครื่องมือ"_s);
    tools.hidden = true;
    tools.disabled = true;
    m << tools << make(u"mnuTools"_s, u"mnuToolsItem"_s, {}, Command::Nothing);

    m << submenu({}, u"mnuHelp"_s, u"&Help"_s)
      << keyed(make(u"mnuHelp"_s, u"mnuHelpHow"_s, u"วิธีใช้งาน (&U)"_s, Command::LocalPage,
                    u"HB_AgroNEST.html"_s),
               u"F1"_s)
      << make(u"mnuHelp"_s, u"mnuHelpAbout"_s, u"เกี่ยวกับโปรแกรม (&A)"_s, Command::About, u"TAbout"_s)
      << make(u"mnuHelp"_s, u"mnuHelpWeb"_s, u"อื่น ๆ "_s + Maker::webAddress() + u" (&W)"_s, Command::WebPage,
              Maker::webAddress());
    // m.last() is the web entry only because it is appended last; it is hidden when
    // Maker::webAddress() is empty, and any entry added after it would take this flag instead.
    m.last().hidden = Maker::webAddress().isEmpty();
    return m;
}

// Levels:                         none    1      2      3      4      5
constexpr std::array<bool, 6> all{true, true, true, true, true, true};

// One row per object name, with columns indexed by level and column 0 for nobody logged in. At
// level 0 only mnuLogin, mnuTrans, mnuDataTools, mnuExit and mnuHelp are enabled. For example,
// mnuEditBuy is enabled only at levels 1 and 4, while mnuBuy is enabled at 1 and 5. Names not
// listed here are never touched by applyRights.
QList<Right> buildRights()
{
    return {
        {u"mnuLogin"_s, all},
        {u"mnuTrans"_s, all},
        {u"mnuBuy"_s, {false, true, false, false, false, true}},
        {u"mnuEditBuy"_s, {false, true, false, false, true, false}},
        {u"mnuSale"_s, {false, true, false, false, false, true}},
        {u"mnuEditSale"_s, {false, true, false, false, true, false}},
        {u"mnuPayment"_s, {false, true, true, true, false, false}},
        {u"mnuVacine"_s, {false, true, false, true, true, true}},
        {u"mnuIll"_s, {false, true, false, true, true, true}},
        {u"mnuDead"_s, {false, true, false, true, true, true}},
        {u"mnuDrawer"_s, {false, true, false, false, false, true}},
        {u"mnuDataTools"_s, all},
        {u"mnuExit"_s, all},
        {u"mnuRef"_s, {false, true, true, true, true, false}},
        {u"mnuReport"_s, {false, true, true, true, false, false}},
        {u"mnuTools"_s, {false, true, false, false, false, false}},
        {u"mnuHelp"_s, all},
    };
}

} // namespace

// Built on the first call; a function-local static is initialised only once, even across threads.
const QList<Entry>& entries()
{
    static const QList<Entry> table = build();
    return table;
}

// A linear search that returns the first match, or nullptr when there is none; the pointer refers
// into the static table and lives as long as the program.
const Entry* find(const QString& objectName)
{
    for (const Entry& e : entries()) {
        if (e.objectName == objectName)
            return &e;
    }
    return nullptr;
}

const QList<Right>& rights()
{
    static const QList<Right> table = buildRights();
    return table;
}

// Any level outside 1 to 5 uses column 0; for example, level 7 enables only the five menus open to
// nobody. Rights whose action is not found under menuOwner, searched recursively, are skipped.
void applyRights(QWidget* menuOwner, int level)
{
    if (level < 1 || level > 5)
        level = 0;
    for (const Right& right : rights()) {
        if (auto* action = menuOwner->findChild<QAction*>(right.objectName))
            action->setEnabled(right.enabledAt[static_cast<size_t>(level)]);
    }
}

} // namespace MainMenu
