/*
 * Shows a fixed set of columns over rows handed in whole by setRows; each call resets the model,
 * so views reread every row. data and headerData take field, format, title and alignment from the
 * column at the index, and shown turns each stored value into text: null to empty, a Date value in
 * the Thai form when it converts to a valid date, a Number value in plainNumber's form, anything
 * else as its string.
 */
#include "farmlistmodel.h"

#include "vornfunc.h"

using namespace Qt::StringLiterals;

FarmListModel::FarmListModel(QList<FarmListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void FarmListModel::setRows(QList<QSqlRecord> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QSqlRecord FarmListModel::row(int index) const
{
    // An index out of range gives an empty record, so text then returns an empty string.
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : QSqlRecord();
}

QString FarmListModel::text(int r, const QString& field) const
{
    return row(r).value(field).toString();
}

int FarmListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FarmListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString FarmListModel::plainNumber(double value)
{
    // Up to 15 significant digits with no trailing zeros: 1.0 gives "1", 2.5 gives "2.5", 0.1 +
    // 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

QString FarmListModel::shown(const QVariant& value, FarmListColumn::Format format)
{
    if (value.isNull())
        return QString();
    switch (format) {
    case FarmListColumn::Format::Date: {
        const QDate date = value.toDate();
        // A value that does not convert to a valid date, or to a number below, is shown as its raw
        // text.
        return date.isValid() ? FormatThaiDate(date) : value.toString();
    }
    case FarmListColumn::Format::Number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? plainNumber(number) : value.toString();
    }
    case FarmListColumn::Format::Text:
        break;
    }
    return value.toString();
}

QVariant FarmListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const FarmListColumn& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return shown(m_rows.at(index.row()).value(c.field), c.format);
    case Qt::TextAlignmentRole:
        return int(c.alignment.toInt());
    default:
        return {};
    }
}

QVariant FarmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.at(section).alignment.toInt());
    return {};
}
