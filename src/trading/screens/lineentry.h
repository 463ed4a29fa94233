#pragma once

#include "document.h"
#include "entryqueries.h"
#include "listrowsmodel.h"
#include "tradingmode.h"

#include <QWidget>

#include <optional>

class Database;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;

// The page of the entry screen on which one line is added or changed: a product found by code
// or name or picked from the list of one class, the project the line is booked to, quantity,
// unit price and discount, the stock available and the amount. Saving checks the line and
// hands it to the screen, which writes it; nothing is written here.
class LineEntryPage final : public QWidget
{
    Q_OBJECT

public:
    explicit LineEntryPage(Database& db, QWidget* parent = nullptr);

    // The mode of the screen: the quantity caption, default prices and tax rules follow it.
    void setMode(TradingMode mode);
    void setProjects(const QList<EntryQueries::CodeName>& projects);

    // "add" or "edit".
    QString lineState() const
    {
        return m_billId == 0 ? QStringLiteral("add") : QStringLiteral("edit");
    }
    int billId() const { return m_billId; }
    const std::optional<EntryQueries::Product>& currentProduct() const { return m_product; }
    double available() const { return m_available; }
    QString projectCode() const;

    // Starts a new line / a change of `line`, as the lines page's buttons do.
    void startAdding();
    void startChanging(const DocumentLine& line);
    // Empties the search text, the figures and the availability (cancel; a party not found).
    void clearFigures();

public Q_SLOTS:
    void findProduct();
    void save();
    void cancel();

Q_SIGNALS:
    // A checked line to write: `billId` 0 adds it, else it replaces that line. The employee is
    // the screen's to fill in.
    void saveRequested(const LineValues& values, int billId);
    void cancelled();

private:
    QWidget* buildChoices();
    QWidget* buildFigures();
    QString productClass() const;
    void setProductClass(const QString& productClass);
    void loadProductList();
    bool byCode() const;
    // Makes `product` current with the tax of the line as the find or the pick gives it.
    void takeProduct(const EntryQueries::Product& product, double taxRate);
    void findBy(const QString& text, bool code, std::optional<double> listTaxRate);
    void pickProduct(const QModelIndex& index);
    void classChanged();
    void searchByChanged();
    void projectChanged();
    void updateAvailability();
    void showProduct();
    void quantityEntered();
    void discountEntered();
    // The figure in `edit` as a number; a text that is not one is reported and the cursor put
    // back into it.
    std::optional<double> number(QLineEdit* edit, const QString& caption);
    bool recomputeAmount();
    void setNumber(QLineEdit* edit, double value);

    Database& m_db;
    TradingMode m_mode = TradingMode::SaleFlatRate;
    int m_billId = 0;
    std::optional<DocumentLine> m_changing; // the line as stored when it is being changed
    std::optional<EntryQueries::Product> m_product;
    double m_lineTaxRate = 0;
    double m_available = 0;

    QRadioButton* m_byCode = nullptr;
    QRadioButton* m_byName = nullptr;
    QButtonGroup* m_classes = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_productName = nullptr;
    QTableView* m_list = nullptr;
    ListRowsModel<EntryQueries::Product>* m_listModel = nullptr;
    QComboBox* m_project = nullptr;
    QLabel* m_availableLabel = nullptr;
    QLineEdit* m_availableEdit = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_save = nullptr;
};
