/*
 * A read-only table model over a list of QSqlRecord rows, each column naming a field, a title, a
 * format and an alignment. setRows replaces the whole list inside a model reset, so attached views
 * and proxies reload. data turns a field's value into text through shown, which callers can also
 * use for values outside the model.
 */
#include "recordlistmodel.h"

#include "thaitext.h"

using namespace Qt::StringLiterals;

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
    // Out-of-range rows, -1 among them, give an empty record, whose fields read as empty text in
    // text().
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : QSqlRecord();
}

QString RecordListModel::text(int r, const QString& field) const
{
    return row(r).value(field).toString();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RecordListModel::plainNumber(double value)
{
    // Up to 15 significant digits in 'g' form: 2.5 stays 2.5 and 0.1+0.2 reads 0.3, but 1e15 and
    // larger switch to exponent form ("1e+15").
    return QString::number(value, 'g', 15);
}

QString RecordListModel::shown(const QVariant& value, Format format)
{
    // A null value is empty in every format; a date or number that does not convert falls back to
    // the value's own text.
    if (value.isNull())
        return QString();
    switch (format) {
    case Format::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? FormatThaiDate(date) : value.toString();
    }
    case Format::Number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? plainNumber(number) : value.toString();
    }
    case Format::Text:
        break;
    }
    return value.toString();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return shown(m_rows.at(index.row()).value(c.field), c.format);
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
