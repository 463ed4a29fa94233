/*
 * Holds rows that a statement read, as QSqlRecords, and shows them through a fixed list of
 * columns. setRows replaces them all inside a model reset, so attached views reread every cell.
 */
#include "recordlistmodel.h"

RecordListModel::RecordListModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RecordListModel::setRows(QList<QSqlRecord> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QSqlRecord RecordListModel::row(int index) const
{
    // An out-of-range index gives an empty record, so callers may pass -1 for no row.
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : QSqlRecord();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no valid index has child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The cell is the record's value by field name. A field the record lacks gives an invalid
        // value, which shows as empty text.
        return m_rows.at(index.row()).value(c.field).toString();
    case Qt::TextAlignmentRole:
        return int(c.alignment.toInt());
    default:
        return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.at(section).alignment.toInt());
    return {};
}
