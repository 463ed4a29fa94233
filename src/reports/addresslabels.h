#pragma once

#include "reportscreen.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableView;
class RowTableModel;

// Address labels and the address list of the customers (productClassVariant "0") or the suppliers
// ("1").
//
// The screen holds two sets of rows: the list of one column's values (codes and names, names,
// provinces, classes or grades, by the option "เรียงลำดับโดย"), from which the bounds are
// taken, and the selection of whole register rows that both prints use. The result rows of
// the screen are the selection; one place of the window shows either the list or the
// selection.
//
// The selection: codes from ... to, names or provinces beginning with the "to" text, classes or
// grades from ... to; the two bounds may be given in either order and both are included.
class AddressLabelReport final : public ReportScreen
{
    Q_OBJECT

public:
    enum Option { ByCode, ByName, ByProvince, ByClass, ByGrade };

    explicit AddressLabelReport(QWidget* parent = nullptr);

    // The register read: "customer" or "supply".
    QString table() const;
    Option option() const { return m_option; }
    QLineEdit* fromBox() const { return m_fromBox; }
    QLineEdit* toBox() const { return m_toBox; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* endButton() const { return m_endButton; }
    // The list's rows (a copy).
    ReportRows listRows() const;
    bool isShowingList() const { return m_showingList; }

    // The label sheet and the address list of the selection, laid out.
    LaidOutReport layOutLabels();
    LaidOutReport layOutAddressList();

public Q_SLOTS:
    // Choosing an option: both boxes emptied, its list read and shown.
    void chooseOption(int option);
    // "เริ่มต้น": the option's value of the list's current row into the "from" box.
    void takeFrom();
    // "สิ้นสุด" / "ค้นหา": the value into the "to" box, then the selection built and shown.
    bool takeTo();
    // "สร้างรายงาน" and Enter in the "to" box.
    bool buildSelection();
    void showList();
    void showSelection();
    // "พิมพ์ป้ายชื่อ" (the window's print button) and "รายงาน".
    void printLabels();
    void printAddressList();

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Print { Labels, AddressList };

    QString listField() const;
    QString listCurrentValue() const;
    ReportDefinition labelSheet() const;
    ReportDefinition addressList() const;

    Option m_option = ByCode;
    Print m_print = Print::Labels;
    bool m_showingList = true;
    QButtonGroup* m_options = nullptr;
    QLineEdit* m_fromBox = nullptr;
    QLineEdit* m_toBox = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_endButton = nullptr;
    QTableView* m_resultGrid = nullptr;
    QTableView* m_listGrid = nullptr;
    RowTableModel* m_listModel = nullptr;
};
