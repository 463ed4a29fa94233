#include "rowtablemodel.h"

#include "numbermask.h"
#include "report/reporttypes.h"
#include "thaitext.h"

#include <QDate>
#include <QSet>
#include <QSqlRecord>

RowTableModel::RowTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    resolveColumns();
}

void RowTableModel::resolveColumns()
{
    m_columnField.clear();
    for (const Column& c : std::as_const(m_columns))
        m_columnField.append(fieldIndex(c.field));
}

int RowTableModel::fieldIndex(const QString& field) const
{
    const qsizetype exact = m_fields.indexOf(field);
    if (exact >= 0)
        return int(exact);
    // Drivers differ in the case they give column names.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void RowTableModel::setRows(const QStringList& fields, QList<Row> rows)
{
    beginResetModel();
    m_fields = fields;
    m_rows = std::move(rows);
    resolveColumns();
    endResetModel();
}

void RowTableModel::setRecords(const QList<QSqlRecord>& records)
{
    QStringList fields;
    if (!records.isEmpty()) {
        const QSqlRecord& first = records.first();
        for (int i = 0; i < first.count(); ++i)
            fields.append(first.fieldName(i));
    }
    QList<Row> rows;
    rows.reserve(records.size());
    for (const QSqlRecord& r : records) {
        Row row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row.append(r.value(i));
        rows.append(std::move(row));
    }
    setRows(fields, std::move(rows));
}

void RowTableModel::setRowMaps(const QList<QVariantMap>& rows)
{
    QStringList fields;
    QSet<QString> known;
    for (const QVariantMap& row : rows) {
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (!known.contains(it.key())) {
                known.insert(it.key());
                fields.append(it.key());
            }
        }
    }
    QList<Row> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        Row r;
        r.reserve(fields.size());
        for (const QString& field : std::as_const(fields))
            r.append(row.value(field));
        values.append(std::move(r));
    }
    setRows(fields, std::move(values));
}

void RowTableModel::appendRows(QList<Row> rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

void RowTableModel::addFields(const QStringList& fields)
{
    if (fields.isEmpty())
        return;
    m_fields.append(fields);
    resolveColumns();
    if (!m_rows.isEmpty() && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

void RowTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant RowTableModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const int f = fieldIndex(field);
    const Row& r = m_rows.at(row);
    return f >= 0 && f < r.size() ? r.at(f) : QVariant();
}

QVariantMap RowTableModel::rowMap(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_rows.size())
        return map;
    const Row& r = m_rows.at(row);
    for (qsizetype i = 0; i < m_fields.size() && i < r.size(); ++i)
        map.insert(m_fields.at(i), r.at(i));
    return map;
}

QList<QVariantMap> RowTableModel::rowMaps() const
{
    QList<QVariantMap> maps;
    maps.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        maps.append(rowMap(i));
    return maps;
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowTableModel::cellText(const QVariant& value, Format format, const QString& mask)
{
    switch (format) {
    case Format::Date: {
        if (!value.isValid() || value.isNull())
            return {};
        const QDate date = value.toDate();
        return date.isValid() ? FormatThaiDate(date) : value.toString();
    }
    case Format::Number: {
        if (!value.isValid() || value.isNull())
            return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? PlainNumber(number) : value.toString();
    }
    case Format::Mask:
        // As the value prints on a report.
        return reportValueText(value, mask);
    case Format::Text:
        break;
    }
    return reportValueText(value);
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const int f = m_columnField.at(index.column());
        const Row& r = m_rows.at(index.row());
        const QVariant v = f >= 0 && f < r.size() ? r.at(f) : QVariant();
        return c.text ? c.text(v) : cellText(v, c.format, c.mask);
    }
    case Qt::EditRole: {
        // The stored value: what sorting compares and an export writes for numbers and dates.
        const int f = m_columnField.at(index.column());
        const Row& r = m_rows.at(index.row());
        return f >= 0 && f < r.size() ? r.at(f) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return int(c.alignment.toInt());
    default:
        return {};
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    return {};
}
