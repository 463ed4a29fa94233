#pragma once

#include "report/reporttypes.h"

#include <QAbstractTableModel>

// A read-only table of report rows shown in a few of their fields: the result grid of a report
// screen and its pick lists. Values show as they print (reportCellText()).
class ReportRowsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString heading;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString mask;
    };

    explicit ReportRowsModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(const ReportRows& rows);
    const ReportRows& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    ReportRows m_rows;
};
