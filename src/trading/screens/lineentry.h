#pragma once

#include "document.h"
#include "tradingmode.h"
#include "tradingqueries.h"

#include <QWidget>

#include <optional>

class Database;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class RowTableModel;

// The panel on which one line of a document is added or changed, on the entry screen (open
// documents) and on the edit screen (settled documents): a product found by code or name or
// picked from the list of one class, the project the line is booked to, quantity, unit price
// and discount, the stock available and the amount. Saving checks the line and hands it to the
// screen, which writes it; nothing is written here.
//
// Every line is checked by one rule before it is handed on: the figures are finite numbers,
// the quantity above 0, the price 0 or more, the discount from 0 to 100 and the amount they come
// to no more than the largest the documents print. A refusal names the field (the quantity for
// the amount), puts the cursor back into it, and hands nothing on.
//
// The two screens differ in what the panel shows (captions, the code and name fields of the
// edit screen) and in how it finds products and checks stock; `Kind` chooses.
class LineEntryPanel final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        // Entry screen: a product found by its exact code or name in the register, the stock of
        // the line's project, the default price and a quantity of 1 once a product is found.
        Open,
        // Edit screen: a product found by the start of its code or name in the list, the stock of
        // the product over all projects, the line's code and name in fields of their own.
        Settled,
    };

    LineEntryPanel(Database& db, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The mode of the screen: the quantity caption, default prices, tax and stock rules follow it.
    void setMode(TradingMode mode);
    void setProjects(const QList<CodeName>& projects);
    // Lists the products of `kind` ("0", "1", "2"; empty for every class) in `order`.
    void listProducts(const QString& kind, TradingQueries::ListOrder order);

    // "add" or "edit" while a line is entered, else empty.
    QString lineState() const;
    int lineId() const { return m_changing ? m_changing->lineId : 0; }
    const std::optional<ProductInfo>& currentProduct() const { return m_product; }
    // The quantity available for the product on the panel.
    double available() const { return m_available; }
    QString projectCode() const;
    // Shows the project `code` (none when empty or unknown).
    void showProject(const QString& code);

    // Starts a new line / a change of `line`, as the screens' line buttons do.
    void startAdding();
    void startChanging(const DocumentLine& line);
    // The line was written or given up: no line is entered any more.
    void finish();
    // Empties the search text, the figures and the availability (cancel; a party not found).
    void clearFigures();

public Q_SLOTS:
    void findProduct();
    void save();
    void cancel();

Q_SIGNALS:
    // A checked line to write: `lineId` 0 adds it, else it replaces that line. The employee is
    // the screen's to fill in.
    void saveRequested(const LineValues& values, int lineId);
    void cancelled();

private:
    struct Setup;
    struct Figures {
        double quantity = 0;
        double price = 0;
        double discountRate = 0;
    };

    static Setup setupFor(Kind kind);
    QWidget* buildChoices(const Setup& setup);
    QLayout* buildSearchRow(const Setup& setup);
    QWidget* buildFigures(const Setup& setup);
    QString productClass() const;
    void setProductClass(const QString& productClass);
    bool byName() const;
    void selectListRow(const QString& code);
    // The first listed product whose code (or name, searching by name) begins with `text`,
    // letter case ignored; -1 for none.
    int firstMatch(const QString& text) const;
    // As the search text is typed, the list shows the first product it begins; Enter takes it.
    void showFirstMatch(const QString& text);

    // Makes `product` current as found or picked; `listTaxRate` is the rate of a product picked
    // from the list on the entry screen.
    void takeProduct(const ProductInfo& product, std::optional<double> listTaxRate);
    void findOpen(const QString& text, bool byCode, std::optional<double> listTaxRate);
    void afterFinding();
    void pickProduct(const QModelIndex& index);
    std::optional<ProductInfo> registeredProduct(const QString& code);
    void classChanged();
    void searchByChanged();
    void projectChanged();
    void updateAvailability();
    void showAvailability(const QString& stockTracking);
    void showProduct();
    void quantityEntered();
    void discountEntered();

    // The figure in `edit` as a finite number; otherwise the not-a-number message naming
    // `field`, with the cursor put back into the edit.
    std::optional<double> figure(QLineEdit* edit, const QString& field);
    // The three figures under the line rule; a refusal as above.
    std::optional<Figures> checkedFigures();
    void refuse(const QString& message, QLineEdit* edit);
    bool recomputeAmount();
    static void setNumber(QLineEdit* edit, double value);

    Database& m_db;
    const Kind m_kind;
    TradingMode m_mode = TradingMode::SaleFlatRate;
    bool m_entering = false;
    std::optional<DocumentLine> m_changing; // the line as stored when it is being changed
    bool m_otherProduct = false;            // another product was found for the changed line
    std::optional<ProductInfo> m_product;
    double m_lineTaxRate = 0;
    double m_available = 0;
    QList<ProductInfo> m_products; // the list's rows

    QButtonGroup* m_searchBy = nullptr;
    QButtonGroup* m_classes = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_productName = nullptr; // entry screen
    QLineEdit* m_code = nullptr;     // edit screen
    QLineEdit* m_name = nullptr;     // edit screen
    QTableView* m_list = nullptr;
    RowTableModel* m_listModel = nullptr;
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

// The fields of a document line as the screens' line grids read them: lineId, documentNo,
// date, productCode, productName, project, quantity, price, discountRate, total, openFlag.
QStringList lineFields();
// The lines as rows under lineFields().
QList<QList<QVariant>> lineRows(const QList<DocumentLine>& lines);
