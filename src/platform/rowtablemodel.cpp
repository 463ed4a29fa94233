/*
 * Holds a grid's rows in RowTableValues: one ValueColumn per field and one TextTable that the
 * columns' text ids point into. setRows, setRecords, setRowMaps and clear each replace that whole
 * object. Rows given as value lists go in through RowTableValues::append. A reader's RowBlocks go
 * in through appendRows(RowBlock&&), which carries each run's new texts over and maps the run's
 * text ids to the model's own when they differ. m_columnField ties each shown column to a field
 * index; resolveColumns must rebuild it whenever the fields change, because data() reads through
 * it.
 */
#include "rowtablemodel.h"

#include "numbermask.h"
#include "report/reporttypes.h"
#include "rowvalues.h"
#include "thaitext.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <memory>
#include <vector>

// The columns of a model's rows and the texts they share.
class RowTableValues
{
public:
    // Appends `rows` with `columns.size()` fields each.
    void append(QList<RowTableModel::Row>&& rows)
    {
        const qsizetype fields = qsizetype(columns.size());
        // A row shorter than the fields is padded with invalid values, and values past the last
        // field are dropped. With 3 fields, a 5-value row keeps 3 values and a 1-value row gets 2
        // invalid ones.
        for (const RowTableModel::Row& row : std::as_const(rows)) {
            const qsizetype given = std::min(fields, row.size());
            for (qsizetype f = 0; f < given; ++f)
                columns[size_t(f)].append(row.at(f), texts);
            for (qsizetype f = given; f < fields; ++f)
                columns[size_t(f)].append(QVariant(), texts);
        }
        // Leaves the caller's moved-from list empty, so its values are freed at once.
        rows = {};
    }

    std::vector<ValueColumn> columns;
    TextTable texts;
    // The reading run whose blocks were appended last, how many of its texts are held, and
    // their ids here by the run's ids once they differ (while the texts are the run's alone,
    // they keep its ids).
    quint64 run = 0;
    qsizetype runTexts = 0;
    bool runIdsSame = true;
    std::vector<quint32> runIds;
};

RowBlock::RowBlock() = default;
RowBlock::RowBlock(RowBlock&&) noexcept = default;
RowBlock& RowBlock::operator=(RowBlock&&) noexcept = default;
RowBlock::~RowBlock() = default;

RowTableModel::RowTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)),
      m_values(std::make_unique<RowTableValues>())
{
    // There are no fields yet, so every column resolves to -1 and shows nothing until rows are
    // set.
    resolveColumns();
}

RowTableModel::~RowTableModel() = default;

void RowTableModel::resolveColumns()
{
    m_columnField.clear();
    for (const Column& c : std::as_const(m_columns))
        m_columnField.append(fieldIndex(c.field));
}

int RowTableModel::fieldIndex(const QStringList& fields, const QString& field)
{
    // An exact match wins over an earlier field that differs only in case.
    const qsizetype exact = fields.indexOf(field);
    if (exact >= 0)
        return int(exact);
    // Drivers differ in the case they give column names.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void RowTableModel::appendValues(QList<Row>&& rows)
{
    m_rowCount += int(rows.size());
    m_values->append(std::move(rows));
}

bool RowTableModel::appendRows(RowBlock&& block)
{
    // An empty block adds nothing and still counts as accepted.
    if (block.m_rows == 0 || !block.m_data)
        return true;
    RowBlockData& from = *block.m_data;
    RowTableValues& values = *m_values;
    TextTable& texts = values.texts;
    // The block's texts are ids in its run's table, whose texts come with the blocks in turn.
    if (values.run != from.run) {
        // A run must start here with its first block, whose texts start at id 1 because id 0 is
        // the null text. A later block of a run this model never saw, or whose texts were dropped
        // by setRows or clear, is refused.
        if (from.firstNewText != 1)
            return false;
        values.run = from.run;
        values.runTexts = 1;
        values.runIdsSame = true;
        values.runIds.clear();
    }
    // A run's blocks come in order with no gap: each block's first new id equals the count of the
    // run's texts held so far.
    Q_ASSERT(from.firstNewText == values.runTexts);
    for (const QString& text : std::as_const(from.newTexts)) {
        const qsizetype id = values.runTexts++;
        // While the model's table holds only the run's texts, a new text keeps the run's own id by
        // plain appending, with no look-up.
        if (values.runIdsSame && texts.size() == id) {
            texts.appendNew(text);
            continue;
        }
        // The first text that can't keep its id switches to mapping. runIds starts as the identity
        // for the ids already held, and each later text is then looked up or added by value. For
        // example, after setRows has filled the table, a run's id 1 maps to wherever that text
        // sits in the model's table.
        if (values.runIdsSame) {
            values.runIdsSame = false;
            values.runIds.resize(size_t(id));
            for (size_t i = 0; i < size_t(id); ++i)
                values.runIds[i] = quint32(i);
        }
        values.runIds.push_back(texts.idOf(text));
    }

    const int first = m_rowCount;
    beginInsertRows({}, first, first + block.m_rows - 1);
    std::vector<ValueColumn>& columns = values.columns;
    for (size_t f = 0; f < columns.size(); ++f) {
        // Block columns past the model's fields are ignored, and fields the block lacks get
        // missing values, so every column stays m_rowCount long.
        if (f < from.columns.size())
            columns[f].appendColumn(from.columns[f], 0, block.m_rows, texts,
                                    values.runIdsSame ? nullptr : &values.runIds);
        else
            columns[f].appendMissing(block.m_rows, texts);
    }
    m_rowCount += block.m_rows;
    block = {};
    endInsertRows();
    return true;
}

QVariant RowTableModel::at(int row, int f) const
{
    // There is no bounds check here; every caller checks the row and field first.
    return m_values->columns[size_t(f)].at(row, m_values->texts);
}

void RowTableModel::setRows(const QStringList& fields, QList<Row> rows)
{
    // A fresh RowTableValues drops the old texts and the run state, so later blocks of an earlier
    // run are refused.
    beginResetModel();
    m_fields = fields;
    m_values = std::make_unique<RowTableValues>();
    m_values->columns.resize(size_t(fields.size()));
    m_rowCount = 0;
    appendValues(std::move(rows));
    // The fields changed, so each column's field index is found again.
    resolveColumns();
    endResetModel();
}

void RowTableModel::setRecords(const QList<QSqlRecord>& records)
{
    QStringList fields;
    // With no records there are no fields. Each record's values are taken by position under the
    // first record's names, then padded or cut by RowTableValues::append.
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
    // Fields are ordered by first appearance across the rows; within one map they follow its key
    // order, since QVariantMap sorts by key.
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
    // An empty list emits no insert signals.
    if (rows.isEmpty())
        return;
    const int first = m_rowCount;
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    appendValues(std::move(rows));
    endInsertRows();
}

void RowTableModel::addFields(const QStringList& fields)
{
    if (fields.isEmpty())
        return;
    m_fields.append(fields);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        m_values->columns.emplace_back();
        // Every row held so far gets a missing value in the new column, keeping all columns the
        // same length.
        m_values->columns.back().appendMissing(m_rowCount, m_values->texts);
    }
    // A column naming one of the new fields now finds it, so every shown cell is announced as
    // changed.
    resolveColumns();
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

void RowTableModel::clear()
{
    beginResetModel();
    // The field count is kept so that rows appended afterwards fit under the same fields; only the
    // texts and run state are dropped.
    const qsizetype fields = qsizetype(m_values->columns.size());
    m_values = std::make_unique<RowTableValues>();
    m_values->columns.resize(size_t(fields));
    m_rowCount = 0;
    endResetModel();
}

QVariant RowTableModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    // The field is looked up on every call: exact name first, then ignoring case.
    const int f = fieldIndex(field);
    return f >= 0 ? at(row, f) : QVariant();
}

QVariantMap RowTableModel::rowMap(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_rowCount)
        return map;
    for (int i = 0; i < m_fields.size(); ++i)
        map.insert(m_fields.at(i), at(row, i));
    return map;
}

QList<QVariantMap> RowTableModel::rowMaps() const
{
    QList<QVariantMap> maps;
    maps.reserve(m_rowCount);
    for (int i = 0; i < m_rowCount; ++i)
        maps.append(rowMap(i));
    return maps;
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowTableModel::cellText(const QVariant& value, Format format, const QString& mask)
{
    switch (format) {
    case Format::Date: {
        // A missing or null value gives an empty cell, and a value that isn't a date shows as it
        // is.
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
        // A value that doesn't convert to a number shows as it is.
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
    // Rows past m_rowCount and columns past m_columns give nothing.
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const int f = m_columnField.at(index.column());
        // A column whose field the rows lack shows what its format makes of an invalid value.
        const QVariant v = f >= 0 ? at(index.row(), f) : QVariant();
        return displayText(c, v);
    }
    case Qt::EditRole: {
        // The stored value: what sorting compares and an export writes for numbers and dates.
        const int f = m_columnField.at(index.column());
        return f >= 0 ? at(index.row(), f) : QVariant();
    }
    case Qt::TextAlignmentRole:
        // Returns the column's alignment flags as an int, the form views read for this role.
        return int(c.alignment.toInt());
    default:
        return {};
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class, which shows section
    // numbers.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    return {};
}
