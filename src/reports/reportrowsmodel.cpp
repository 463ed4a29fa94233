/*
 * A read-only, flat table model over report rows with a fixed list of columns. Each cell shows the
 * row's field for that column, formatted by reportCellText() with the column's mask.
 */
#include "reportrowsmodel.h"

#include "reportscreen.h"

ReportRowsModel::ReportRowsModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void ReportRowsModel::setRows(const ReportRows& rows)
{
    // A full reset, so attached views drop every old row and re-read the count.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const
{
    // An index past the rows or columns yields an empty value rather than an out-of-range read.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return reportCellText(reportField(m_rows.at(index.row()), column.field), column.mask);
    case Qt::TextAlignmentRole:
        return int(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns.at(section).heading) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}
