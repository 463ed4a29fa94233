#pragma once

#include "database.h"
#include "productfinder.h"
#include "report/laidoutreport.h"
#include "report/reportdefinition.h"
#include "report/reporttypes.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class ScreenActivation;
class QPushButton;
class QTableView;
class RowStream;
class RowTableModel;

// The printed list of the product finder: every listed product with its remaining quantity,
// cost and sale prices and its value at cost, on letter paper.
class ProductFinderReport
{
public:
    ProductFinderReport();

    // `rows` as the finder lists them (PRO_NO, PRO_NAME, REMAINING, PRO_BPRICE, PRO_SPRICE).
    LaidOutReport layOut(const ReportRowSource& rows) const;
    const ReportDefinition& definition() const { return m_def; }

private:
    ReportDefinition m_def;
};

// The product finder: finds products by name, code or group, lists them with their remaining
// quantity, cost and sale prices, and prints the list. It only reads. A search is read on a
// thread of its own (RowStream): its rows show as they come, and a new search stops the one
// still reading.
class ProductFinderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProductFinderScreen(QWidget* parent = nullptr);
    ~ProductFinderScreen() override;

    ProductFinder::SearchMode searchMode() const;
    ProductFinder::SortOrder sortOrder() const;

    // The product report of the rows listed.
    LaidOutReport layOutReport() const;

    // How the report is shown; a modal preview unless set (tests set it so that nothing waits).
    using PreviewHook = std::function<void(const LaidOutReport& report, QWidget* parent)>;
    void setPreviewHook(PreviewHook hook) { m_previewHook = std::move(hook); }

public Q_SLOTS:
    // Enter in the search text: starts the search, stopping one still reading.
    void search();
    // "พิมพ์" and "เลิก".
    void printList();
    void exitScreen();

private:
    void formActivate(bool first);
    void modeChosen(int id);
    void cellClicked(const QModelIndex& index);
    void rowDoubleClicked(const QModelIndex& index);
    void searchEnded();
    // The value of `field` in the listed row under `index`; invalid when there is none.
    QVariant listed(const QModelIndex& index, const QString& field) const;

    Database m_db; // where the searches read, each on a connection of its own
    PreviewHook m_previewHook;
    ScreenActivation* m_activation = nullptr;

    QLabel* m_prompt = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_orders = nullptr;
    QTableView* m_view = nullptr;
    RowTableModel* m_model = nullptr;
    RowStream* m_stream = nullptr;
    QPushButton* m_printButton = nullptr;
};
