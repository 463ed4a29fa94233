/*
 * Records payments received from customers or paid to vendors. The direction combo chooses which
 * party table the code is looked up in. After a party is found, `readParty` fills two grids: open
 * documents, and the party's earlier payments. `m_open` and `m_payments` hold those rows in grid
 * order, so a row number is also an index into them. The clerk enters one amount and may type a
 * share per document, either by hand or through the spread button. Saving, using the credit and
 * cancelling a payment each hand the work to `Payments` and then reload the party, so the grids
 * always show the stored state.
 */
#include "paymentscreen.h"

#include "dialogs.h"
#include "numbermask.h"
#include "paymenttexts.h"
#include "screenactivation.h"
#include "screenparts.h"
#include "screenregistry.h"
#include "thaitext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace PaymentScreenText {
const QString caption = u" รับ / จ่ายชำระเงิน"_s;
const QString received = u"รับชำระจากลูกค้า"_s;
const QString paid = u"จ่ายชำระให้ผู้ขาย"_s;
const QString partyCode = u"รหัสลูกค้า / ผู้ขาย"_s;
const QString openDocuments = u" ใบสำคัญค้างชำระ (เก่าสุดก่อน) "_s;
// These titles are in the order `readParty` fills the document columns. The last one, the editable
// share column, also names the field in the not-a-number message.
const QStringList documentColumns = {u"เลขที่ใบสำคัญ"_s, u"วันที่"_s,      u"ครบกำหนด"_s,
                                     u"ยอดรวม"_s,       u"ชำระแล้ว"_s,    u"คงเหลือ"_s,
                                     u"ชำระครั้งนี้"_s};
const QString owed = u"ยอดค้างชำระรวม %1 บาท"_s;
const QString credit = u"เงินชำระล่วงหน้าคงเหลือ %1 บาท"_s;
const QString payment = u" การชำระครั้งนี้ "_s;
const QString date = u"วันที่"_s;
const QString method = u"ชำระโดย"_s;
const QString chequeNo = u"เลขที่เช็ค"_s;
const QString chequeBank = u"ธนาคาร"_s;
const QString amount = u"จำนวนเงิน"_s;
const QString memo = u"หมายเหตุ"_s;
const QString employee = u"รหัสพนักงาน"_s;
const QString spread = u"กระจายชำระตามลำดับ"_s;
const QString save = u"&บันทึกการชำระ"_s;
const QString useCredit = u"ใช้เงินชำระล่วงหน้า"_s;
const QString payments = u" การชำระเงินของรายนี้ "_s;
// The eight titles match the eight texts `readParty` builds per payment. The amount and allocated
// columns, indexes 4 and 5, are right-aligned.
const QStringList paymentColumns = {u"เลขที่"_s,    u"วันที่"_s,       u"ชำระโดย"_s,
                                    u"เลขที่เช็ค"_s, u"จำนวนเงิน"_s,   u"ตัดชำระแล้ว"_s,
                                    u"หมายเหตุ"_s,  u"ยกเลิก (เหตุผล)"_s};
const QString cancel = u"ยกเลิกการชำระ"_s;
const QString cancelTitle = u"ยกเลิกการชำระเงิน"_s;
const QString cancelReason = u"เหตุผลที่ยกเลิกการชำระเงินเลขที่ %1"_s;
const QString exit = u"เลิก"_s;
const QString notFound = u"ไม่พบรหัสนี้"_s;
const QString noneChosen = u"กรุณาเลือกการชำระเงินที่จะยกเลิก"_s;
const QString saved = u"บันทึกการชำระเงินเลขที่ %1 แล้ว"_s;
const QString leftOver = u" ส่วนที่เหลือ %1 บาท เก็บเป็นเงินชำระล่วงหน้า"_s;
} // namespace PaymentScreenText

QString paymentMoney(double amount)
{
    return FormatMask(amount, u"##,###,##0.00"_s);
}

// Cells made here can be selected but not edited. Only the share cells that `readParty` creates
// directly keep the default editable flags.
QTableWidgetItem* paymentCell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Single whole-row selection, so `currentRow` in `cancelPayment` names one payment.
QTableWidget* newPaymentGrid(const QString& objectName, const QStringList& titles, QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

} // namespace

PaymentScreen::PaymentScreen(QWidget* parent) : QWidget(parent)
{
    // The object name is also the key the screen is registered under in `registerPaymentScreen`.
    setObjectName(u"Tpayment"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(PaymentScreenText::caption);

    m_direction = new QComboBox(this);
    m_direction->setObjectName(u"direction"_s);
    m_direction->addItems({PaymentScreenText::received, PaymentScreenText::paid});
    m_partyCode = newLineEdit(u"partyCode"_s, this);
    m_partyCode->setMaxLength(10);
    m_partyName = new QLabel(this);
    m_partyName->setObjectName(u"partyName"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(m_direction);
    top->addWidget(new QLabel(PaymentScreenText::partyCode, this));
    top->addWidget(m_partyCode);
    top->addWidget(m_partyName, 1);

    auto* openBox = new QGroupBox(PaymentScreenText::openDocuments, this);
    m_documents = newPaymentGrid(u"openDocuments"_s, PaymentScreenText::documentColumns, openBox);
    m_owed = new QLabel(openBox);
    m_owed->setObjectName(u"owed"_s);
    m_credit = new QLabel(openBox);
    m_credit->setObjectName(u"credit"_s);
    auto* useCredit = newButton(u"useCreditButton"_s, PaymentScreenText::useCredit, openBox);
    auto* sums = new QHBoxLayout;
    sums->addWidget(m_owed);
    sums->addStretch();
    sums->addWidget(m_credit);
    sums->addWidget(useCredit);
    auto* openLayout = new QVBoxLayout(openBox);
    openLayout->addWidget(m_documents);
    openLayout->addLayout(sums);

    auto* payBox = new QGroupBox(PaymentScreenText::payment, this);
    m_date = newLineEdit(u"payDate"_s, payBox);
    m_date->setMaxLength(10);
    m_method = new QComboBox(payBox);
    m_method->setObjectName(u"method"_s);
    // Each item stores its method's integer value as data. `updateCheque` and `savePayment` read
    // it back to get the method.
    for (Payments::Method m : Payments::allMethods())
        m_method->addItem(Payments::methodName(m), int(m));
    m_chequeNo = newLineEdit(u"chequeNo"_s, payBox);
    m_chequeNo->setMaxLength(20);
    m_chequeBank = newLineEdit(u"chequeBank"_s, payBox);
    m_chequeBank->setMaxLength(50);
    m_amount = newLineEdit(u"amount"_s, payBox);
    m_amount->setAlignment(Qt::AlignRight);
    m_memo = newLineEdit(u"memo"_s, payBox);
    m_memo->setMaxLength(100);
    m_employee = newLineEdit(u"employee"_s, payBox);
    m_employee->setMaxLength(5);
    auto* form = new QFormLayout;
    form->addRow(PaymentScreenText::date, m_date);
    form->addRow(PaymentScreenText::method, m_method);
    form->addRow(PaymentScreenText::chequeNo, m_chequeNo);
    form->addRow(PaymentScreenText::chequeBank, m_chequeBank);
    form->addRow(PaymentScreenText::amount, m_amount);
    form->addRow(PaymentScreenText::memo, m_memo);
    form->addRow(PaymentScreenText::employee, m_employee);
    auto* spread = newButton(u"spreadButton"_s, PaymentScreenText::spread, payBox);
    auto* save = newButton(u"saveButton"_s, PaymentScreenText::save, payBox);
    auto* payButtons = new QVBoxLayout;
    payButtons->addWidget(spread);
    payButtons->addWidget(save);
    payButtons->addStretch();
    auto* payLayout = new QHBoxLayout(payBox);
    payLayout->addLayout(form, 1);
    payLayout->addLayout(payButtons);

    auto* listBox = new QGroupBox(PaymentScreenText::payments, this);
    m_paymentsGrid = newPaymentGrid(u"paymentsGrid"_s, PaymentScreenText::paymentColumns, listBox);
    auto* cancel = newButton(u"cancelPaymentButton"_s, PaymentScreenText::cancel, listBox);
    auto* exit = newButton(u"exitButton"_s, PaymentScreenText::exit, listBox);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(cancel);
    listButtons->addStretch();
    listButtons->addWidget(exit);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_paymentsGrid);
    listLayout->addLayout(listButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(openBox, 2);
    layout->addWidget(payBox);
    layout->addWidget(listBox, 1);

    // The cheque number and bank can only be edited when the chosen method is cheque. The lambda
    // runs once here to set the starting state, then again on each change.
    auto updateCheque = [this] {
        const bool cheque = m_method->currentData().toInt() == int(Payments::Method::Cheque);
        m_chequeNo->setEnabled(cheque);
        m_chequeBank->setEnabled(cheque);
    };
    updateCheque();
    connect(m_method, &QComboBox::currentIndexChanged, this, updateCheque);
    // A new direction means the typed code belongs to the other party table, so the shown party
    // and its grids are dropped. The typed code stays in its field.
    connect(m_direction, &QComboBox::currentIndexChanged, this, [this] { clearParty(); });
    connect(m_partyCode, &QLineEdit::returnPressed, this, &PaymentScreen::choosePartyByCode);
    connect(spread, &QPushButton::clicked, this, &PaymentScreen::spreadOldestFirst);
    connect(save, &QPushButton::clicked, this, &PaymentScreen::savePayment);
    connect(useCredit, &QPushButton::clicked, this, &PaymentScreen::useCredit);
    connect(cancel, &QPushButton::clicked, this, &PaymentScreen::cancelPayment);
    connect(exit, &QPushButton::clicked, this, [this] { ScreenWindow::close(this); });

    // Defaults to today's date in the Thai form that `ParseThaiDate` reads back on save.
    m_date->setText(FormatThaiDate(QDate::currentDate()));
    clearParty();
}

Payments::Direction PaymentScreen::direction() const
{
    // Index 1 is the second item added to the combo, the paid entry. Any other index counts as
    // received.
    return m_direction->currentIndex() == 1 ? Payments::Direction::Paid
                                            : Payments::Direction::Received;
}

void PaymentScreen::clearParty()
{
    // Empties both grids and their backing lists together, so row indexes and list indexes stay
    // aligned. The party code field itself is left as typed.
    m_party.clear();
    m_partyName->clear();
    m_open.clear();
    m_payments.clear();
    m_documents->setRowCount(0);
    m_paymentsGrid->setRowCount(0);
    m_owed->clear();
    m_credit->clear();
}

void PaymentScreen::choosePartyByCode()
{
    const QString code = m_partyCode->text().trimmed();
    // The table name comes from the direction, and the trimmed code is bound as a parameter. On a
    // database error, the previously shown party stays as it was.
    const StoreResult<QVariant> name = m_db.firstValue(
        u"SELECT CUST_NAME FROM %1 WHERE CUST_NO = :pcust_no"_s.arg(
            Payments::partyTable(direction())),
        {{u":pcust_no"_s, code}});
    if (name.error) {
        reportError(name.error);
        return;
    }
    // Cleared before the found check, so an unknown code also removes the previous party from the
    // screen.
    clearParty();
    if (!name.value.isValid()) {
        Ask::warning(PaymentScreenText::notFound);
        return;
    }
    m_party = code;
    m_partyName->setText(name.value.toString());
    readParty();
    // Moves the cursor to the amount field, the next thing the clerk fills in for a found party.
    m_amount->setFocus();
}

void PaymentScreen::readParty()
{
    // All three reads must succeed before anything is shown. If any of them fails, the grids keep
    // whatever they last held.
    const StoreResult<QList<Payments::OpenDocument>> open =
        Payments::outstanding(m_db, direction(), {}, m_party);
    const StoreResult<QList<Payments::PaymentEntry>> payments =
        Payments::paymentsOfParty(m_db, direction(), m_party);
    const StoreResult<double> credit = Payments::unallocatedCredit(m_db, direction(), m_party);
    for (const StoreError& e : {open.error, payments.error, credit.error}) {
        if (e) {
            reportError(e);
            return;
        }
    }
    m_open = open.value;
    m_payments = payments.value;
    double owed = 0;
    m_documents->setRowCount(int(m_open.size()));
    for (int row = 0; row < m_open.size(); ++row) {
        const Payments::OpenDocument& d = m_open.at(row);
        // The total owed is the sum of each document's remaining amount, as listed.
        owed += d.remaining();
        m_documents->setItem(row, Number, paymentCell(d.documentNo));
        m_documents->setItem(row, Date, paymentCell(FormatThaiDate(d.date)));
        m_documents->setItem(row, Due, paymentCell(FormatThaiDate(d.due)));
        m_documents->setItem(row, GrandTotal, paymentCell(paymentMoney(d.grandTotal), true));
        m_documents->setItem(row, Paid, paymentCell(paymentMoney(d.paid), true));
        m_documents->setItem(row, Remaining, paymentCell(paymentMoney(d.remaining()), true));
        // The share cell is created empty and editable for every row. `spreadOldestFirst` and
        // `savePayment` therefore always find an item there.
        auto* typed = new QTableWidgetItem;
        typed->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_documents->setItem(row, ThisPayment, typed);
    }
    m_owed->setText(PaymentScreenText::owed.arg(paymentMoney(owed)));
    m_credit->setText(PaymentScreenText::credit.arg(paymentMoney(credit.value)));

    m_paymentsGrid->setRowCount(int(m_payments.size()));
    for (int row = 0; row < m_payments.size(); ++row) {
        const Payments::PaymentEntry& p = m_payments.at(row);
        const QStringList texts = {p.paymentNo,
                                   FormatThaiDate(p.date),
                                   p.method,
                                   p.chequeNo,
                                   paymentMoney(p.amount),
                                   paymentMoney(p.allocated),
                                   p.memo,
                                   p.cancelled ? p.cancelReason : QString()};
        for (int c = 0; c < texts.size(); ++c)
            m_paymentsGrid->setItem(row, c, paymentCell(texts.at(c), c == 4 || c == 5));
    }
}

// Fills the share column from the amount, oldest first, giving each document no more than it still
// owes. For example, 1,500 against remaining amounts of 1,000 and 800 gives 1,000, then 500, and
// later rows get nothing.
void PaymentScreen::spreadOldestFirst()
{
    bool ok = false;
    // Thousands separators are removed before the conversion, so text like "1,500.00" reads as
    // 1500. The finite check turns away any non-finite result.
    double left = m_amount->text().remove(u',').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(left)) {
        reportError(FieldMessage::notANumber(PaymentScreenText::amount, m_amount->text()));
        m_amount->setFocus();
        return;
    }
    for (int row = 0; row < m_open.size(); ++row) {
        // Clamped at 0, so a negative or used-up amount gives no row a share.
        const double part = std::max(0.0, std::min(left, m_open.at(row).remaining()));
        m_documents->item(row, ThisPayment)
            ->setText(part >= Payments::kNothing ? QString::number(part, 'f', 2) : QString());
        left -= part;
    }
}

void PaymentScreen::savePayment()
{
    Payments::NewPayment p;
    p.direction = direction();
    p.party = m_party;
    bool ok = false;
    // The amount is read the same way as in `spreadOldestFirst`, so the same text gives the same
    // figure.
    p.amount = m_amount->text().remove(u',').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(p.amount)) {
        reportError(FieldMessage::notANumber(PaymentScreenText::amount, m_amount->text()));
        m_amount->setFocus();
        return;
    }
    p.date = ParseThaiDate(m_date->text(), PaymentScreenText::date); // shows its own message
    // `ParseThaiDate` returns `ZeroDate()` when the text is refused, after showing its own
    // message.
    if (p.date == ZeroDate()) {
        m_date->setFocus();
        return;
    }
    p.method = Payments::Method(m_method->currentData().toInt());
    p.chequeNo = m_chequeNo->text();
    p.chequeBank = m_chequeBank->text();
    p.memo = m_memo->text();
    p.employee = m_employee->text().trimmed();
    // Amounts typed per document allocate by hand; none typed: oldest first.
    for (int row = 0; row < m_open.size(); ++row) {
        // Every row has an item in this column, as set up by `readParty`. A blank cell means no
        // share for that document.
        const QString typed = m_documents->item(row, ThisPayment)->text().remove(u',').trimmed();
        if (typed.isEmpty())
            continue;
        const double part = typed.toDouble(&ok);
        // The share must only be a finite number here. It goes to `Payments::record` exactly as
        // typed.
        if (!ok || !std::isfinite(part)) {
            reportError(FieldMessage::notANumber(PaymentScreenText::documentColumns.last(), typed));
            return;
        }
        p.byHand << Payments::Allocation{m_open.at(row).documentNo, part};
    }
    const StoreResult<Payments::Recorded> done = Payments::record(m_db, p);
    if (done.error) {
        // Errors from the database engine go through `reportError`. Any other error is a refusal
        // whose text is shown as a warning.
        if (done.error.fromEngine())
            reportError(done.error);
        else
            Ask::warning(done.error.text);
        return;
    }
    QString message = PaymentScreenText::saved.arg(done.value.paymentNo);
    // Any part of the amount that was not allocated is added to the confirmation message.
    if (done.value.unallocated >= Payments::kNothing)
        message += PaymentScreenText::leftOver.arg(paymentMoney(done.value.unallocated));
    Ask::information(message);
    // Only the fields that belong to one payment are emptied. The date, method and employee stay
    // for the next entry.
    m_amount->clear();
    m_memo->clear();
    m_chequeNo->clear();
    m_chequeBank->clear();
    readParty();
}

void PaymentScreen::useCredit()
{
    // Does nothing until a party has been found.
    if (m_party.isEmpty())
        return;
    if (const StoreResult<double> applied = Payments::applyCredit(m_db, direction(), m_party);
        applied.error)
        reportError(applied.error);
    // Reloads even after an error, so the grids match whatever was stored.
    readParty();
}

void PaymentScreen::cancelPayment()
{
    const int row = m_paymentsGrid->currentRow();
    // The selected row indexes `m_payments` directly, which depends on the grid being filled in
    // list order.
    if (row < 0 || row >= m_payments.size()) {
        Ask::warning(PaymentScreenText::noneChosen);
        return;
    }
    const QString number = m_payments.at(row).paymentNo;
    const std::optional<QString> reason =
        Dialogs::instance().input(PaymentScreenText::cancelTitle, PaymentScreenText::cancelReason.arg(number), {});
    if (!reason)
        return;
    // The cancellation is dated today, not with the date typed into the payment form.
    if (const StoreError e = Payments::cancel(m_db, number, *reason, QDate::currentDate())) {
        if (e.fromEngine())
            reportError(e);
        else
            Ask::warning(e.text);
        return;
    }
    readParty();
}

void registerPaymentScreen()
{
    // Opens a new screen for each request under the same key set as its object name. The screen
    // frees itself when closed.
    ScreenRegistry::add(u"Tpayment"_s, [] { return new PaymentScreen; });
}
