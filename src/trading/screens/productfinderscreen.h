#pragma once

#include "database.h"
#include "productfinder.h"
#include "report/laidoutreport.h"
#include "report/reportdefinition.h"

#include <QList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class ScreenActivation;
class QPushButton;
class QTableView;
class RowTableModel;

// The printed list of the product finder: every listed product with its remaining quantity,
// cost and sale prices and its value at cost, on letter paper.
class ProductFinderReport
{
public:
    ProductFinderReport();

    LaidOutReport layOut(const QList<ProductFinder::Row>& rows) const;
    const ReportDefinition& definition() const { return m_def; }

private:
    ReportDefinition m_def;
};

// The product finder: finds products by name, code or group, lists them with their remaining
// quantity, cost and sale prices, and prints the list. It only reads.
class ProductFinderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProductFinderScreen(QWidget* parent = nullptr);
    ~ProductFinderScreen() override;

    ProductFinder::SearchMode searchMode() const;
    ProductFinder::SortOrder sortOrder() const;
    const QList<ProductFinder::Row>& rows() const { return m_rows; }

    // The product report of the current result list.
    LaidOutReport layOutReport() const;

    // How the report is shown; a modal preview unless set (tests set it so that nothing waits).
    using PreviewHook = std::function<void(const LaidOutReport& report, QWidget* parent)>;
    void setPreviewHook(PreviewHook hook) { m_previewHook = std::move(hook); }

public Q_SLOTS:
    // Enter in the search text.
    void search();
    // "พิมพ์" and "เลิก".
    void printList();
    void exitScreen();

private:
    void formActivate(bool first);
    void modeChosen(int id);
    void cellClicked(const QModelIndex& index);
    void rowDoubleClicked(const QModelIndex& index);
    void showRows();

    Database m_db;
    PreviewHook m_previewHook;
    ScreenActivation* m_activation = nullptr;
    QList<ProductFinder::Row> m_rows;

    QLabel* m_prompt = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_orders = nullptr;
    QTableView* m_view = nullptr;
    RowTableModel* m_model = nullptr;
    QPushButton* m_printButton = nullptr;
};
