#include "rowtablemodel.h"

#include "numbermask.h"
#include "report/reporttypes.h"
#include "thaitext.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <bit>
#include <memory>
#include <vector>

namespace
{

// Values in blocks of a fixed size: growing never copies what is held, nor reserves as much
// again as it holds.
template <typename T> class BlockList
{
public:
    void append(const T& value)
    {
        if (m_size % kBlock == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
        m_blocks.back()[m_size % kBlock] = value;
        ++m_size;
    }
    const T& operator[](qsizetype i) const { return m_blocks[i / kBlock][i % kBlock]; }
    qsizetype size() const { return m_size; }

private:
    static constexpr qsizetype kBlock = 2048;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    qsizetype m_size = 0;
};

// The distinct texts of a model, each held once; 0 stands for the null QString.
class TextTable
{
public:
    quint32 idOf(const QString& text)
    {
        if (text.isNull())
            return 0;
        const auto found = m_ids.constFind(text);
        if (found != m_ids.cend())
            return *found;
        const auto id = quint32(m_texts.size());
        m_texts.append(text);
        m_ids.insert(text, id);
        return id;
    }
    const QString& text(quint32 id) const { return m_texts.at(id); }
    qsizetype size() const { return m_texts.size(); }

private:
    QList<QString> m_texts{QString()};
    QHash<QString, quint32> m_ids;
};

// The values of one field. A column holds one kind of value as long as every value given is
// of that type (or a null of one type); the first value of another type turns it into a column
// of QVariants.
class ValueColumn
{
public:
    void append(const QVariant& value, TextTable& texts);
    // `count` missing values (invalid QVariants), for rows read before the field existed.
    void appendMissing(qsizetype count, TextTable& texts)
    {
        for (qsizetype i = 0; i < count; ++i)
            append(QVariant(), texts);
    }
    QVariant at(qsizetype row, const TextTable& texts) const;
    // Appends the values of `other` (whose texts are in `otherTexts`; `textIds` gives the id
    // in `texts` of each of them).
    void appendColumn(const ValueColumn& other, const TextTable& otherTexts, TextTable& texts,
                      const std::vector<quint32>& textIds);

private:
    enum class Kind : quint8 {
        Nulls, // nothing but nulls so far
        Whole, // qlonglong, in m_wide
        Int,   // int, in m_narrow
        Real,  // double, in m_wide
        Day,   // QDate as its Julian day (kNoDay: the invalid date), in m_narrow
        Text,  // QString as its id in the model's text table, in m_narrow
        Any,   // QVariant, in m_any
    };
    static constexpr quint32 kNoDay = 0xffffffffu;

    static Kind kindOf(const QVariant& value);
    void becomeAny(const TextTable& texts);
    void appendPlain(const QVariant& value, TextTable& texts);

    Kind m_kind = Kind::Nulls;
    bool m_nullTypeSet = false;
    QMetaType m_nullType;
    qsizetype m_size = 0;
    BlockList<quint64> m_wide;
    BlockList<quint32> m_narrow;
    BlockList<QVariant> m_any;
    std::vector<bool> m_nulls; // empty while the column has no null (Nulls and Any: unused)
    quint32 m_lastText = 0;    // the text id appended last (runs of one text are common)
};

ValueColumn::Kind ValueColumn::kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return Kind::Whole;
    case QMetaType::Int:
        return Kind::Int;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        const qint64 day = date.isValid() ? date.toJulianDay() : 0;
        return day >= 0 && day < qint64(kNoDay) ? Kind::Day : Kind::Any;
    }
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Any;
    }
}

void ValueColumn::append(const QVariant& value, TextTable& texts)
{
    if (value.isNull()) {
        if (!m_nullTypeSet) {
            m_nullTypeSet = true;
            m_nullType = value.metaType();
        } else if (m_kind != Kind::Any && value.metaType() != m_nullType) {
            becomeAny(texts); // nulls of two types: each kept as given
        }
        if (m_kind == Kind::Any) {
            m_any.append(value);
        } else if (m_kind != Kind::Nulls) {
            if (m_nulls.empty())
                m_nulls.resize(size_t(m_size), false);
            m_nulls.push_back(true);
            if (m_kind == Kind::Whole || m_kind == Kind::Real)
                m_wide.append(0);
            else
                m_narrow.append(0);
        }
        ++m_size;
        return;
    }
    const Kind kind = kindOf(value);
    if (m_kind == Kind::Nulls && kind != Kind::Any) {
        // The nulls so far keep their places.
        m_kind = kind;
        if (m_size > 0) {
            m_nulls.assign(size_t(m_size), true);
            for (qsizetype i = 0; i < m_size; ++i) {
                if (m_kind == Kind::Whole || m_kind == Kind::Real)
                    m_wide.append(0);
                else
                    m_narrow.append(0);
            }
        }
    } else if (m_kind != kind) {
        becomeAny(texts);
    }
    if (m_kind == Kind::Any) {
        m_any.append(value);
        ++m_size;
        return;
    }
    appendPlain(value, texts);
    if (!m_nulls.empty())
        m_nulls.push_back(false);
    ++m_size;
}

void ValueColumn::appendPlain(const QVariant& value, TextTable& texts)
{
    switch (m_kind) {
    case Kind::Whole:
        m_wide.append(quint64(value.toLongLong()));
        break;
    case Kind::Real:
        m_wide.append(std::bit_cast<quint64>(value.toDouble()));
        break;
    case Kind::Int:
        m_narrow.append(quint32(value.toInt()));
        break;
    case Kind::Day: {
        const QDate date = value.toDate();
        m_narrow.append(date.isValid() ? quint32(date.toJulianDay()) : kNoDay);
        break;
    }
    case Kind::Text: {
        const QString& text = *static_cast<const QString*>(value.constData());
        // A reader hands a run of one text as one shared string: the same data is the same text.
        const QString& last = texts.text(m_lastText);
        const bool same = m_lastText != 0 && !text.isNull()
                          && ((last.constData() == text.constData() && last.size() == text.size())
                              || last == text);
        if (!same)
            m_lastText = texts.idOf(text);
        m_narrow.append(m_lastText);
        break;
    }
    case Kind::Nulls:
    case Kind::Any:
        break;
    }
}

void ValueColumn::becomeAny(const TextTable& texts)
{
    BlockList<QVariant> values;
    for (qsizetype i = 0; i < m_size; ++i)
        values.append(at(i, texts));
    m_any = std::move(values);
    m_wide = {};
    m_narrow = {};
    m_nulls = {};
    m_kind = Kind::Any;
}

QVariant ValueColumn::at(qsizetype row, const TextTable& texts) const
{
    if (m_kind == Kind::Any)
        return m_any[row];
    if (m_kind == Kind::Nulls || (!m_nulls.empty() && m_nulls[size_t(row)]))
        return QVariant(m_nullType);
    switch (m_kind) {
    case Kind::Whole:
        return QVariant(qlonglong(m_wide[row]));
    case Kind::Real:
        return QVariant(std::bit_cast<double>(m_wide[row]));
    case Kind::Int:
        return QVariant(int(m_narrow[row]));
    case Kind::Day: {
        const quint32 day = m_narrow[row];
        return QVariant(day == kNoDay ? QDate() : QDate::fromJulianDay(day));
    }
    case Kind::Text:
        return QVariant(texts.text(m_narrow[row]));
    case Kind::Nulls:
    case Kind::Any:
        break;
    }
    return {};
}

void ValueColumn::appendColumn(const ValueColumn& other, const TextTable& otherTexts,
                               TextTable& texts, const std::vector<quint32>& textIds)
{
    if (m_size == 0 && m_kind == Kind::Nulls && other.m_kind != Kind::Any)
        m_kind = other.m_kind;
    const bool nullsAgree =
        !other.m_nullTypeSet || !m_nullTypeSet || other.m_nullType == m_nullType;
    if (other.m_kind != m_kind || m_kind == Kind::Any || !nullsAgree) {
        for (qsizetype i = 0; i < other.m_size; ++i)
            append(other.at(i, otherTexts), texts);
        return;
    }
    // One kind: the plain values are copied, texts by their ids here.
    if (!m_nullTypeSet && other.m_nullTypeSet) {
        m_nullTypeSet = true;
        m_nullType = other.m_nullType;
    }
    if (m_kind != Kind::Nulls) {
        if (!other.m_nulls.empty() || !m_nulls.empty()) {
            if (m_nulls.empty())
                m_nulls.resize(size_t(m_size), false);
            if (other.m_nulls.empty())
                m_nulls.resize(size_t(m_size + other.m_size), false);
            else
                m_nulls.insert(m_nulls.end(), other.m_nulls.begin(), other.m_nulls.end());
        }
        for (qsizetype i = 0; i < other.m_size; ++i) {
            switch (m_kind) {
            case Kind::Whole:
            case Kind::Real:
                m_wide.append(other.m_wide[i]);
                break;
            case Kind::Text:
                m_narrow.append(textIds[other.m_narrow[i]]);
                break;
            default:
                m_narrow.append(other.m_narrow[i]);
                break;
            }
        }
        if (m_kind == Kind::Text && other.m_size > 0)
            m_lastText = m_narrow[m_narrow.size() - 1];
    }
    m_size += other.m_size;
}

} // namespace

// The columns of a model's rows and the texts they share.
class RowTableValues
{
public:
    // Appends `rows` with `columns.size()` fields each.
    void append(QList<RowTableModel::Row>&& rows)
    {
        const qsizetype fields = qsizetype(columns.size());
        for (const RowTableModel::Row& row : std::as_const(rows)) {
            const qsizetype given = std::min(fields, row.size());
            for (qsizetype f = 0; f < given; ++f)
                columns[size_t(f)].append(row.at(f), texts);
            for (qsizetype f = given; f < fields; ++f)
                columns[size_t(f)].append(QVariant(), texts);
        }
        rows = {};
    }

    std::vector<ValueColumn> columns;
    TextTable texts;
};

RowBlock::RowBlock() = default;
RowBlock::RowBlock(RowBlock&&) noexcept = default;
RowBlock& RowBlock::operator=(RowBlock&&) noexcept = default;
RowBlock::~RowBlock() = default;

RowTableModel::RowTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)),
      m_values(std::make_unique<RowTableValues>())
{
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

RowBlock RowTableModel::pack(qsizetype fields, QList<Row>&& rows)
{
    RowBlock block;
    block.m_values = std::make_unique<RowTableValues>();
    block.m_values->columns.resize(size_t(fields));
    block.m_rows = int(rows.size());
    block.m_values->append(std::move(rows));
    return block;
}

void RowTableModel::appendRows(RowBlock&& block)
{
    if (block.m_rows == 0 || !block.m_values)
        return;
    const int first = m_rowCount;
    beginInsertRows({}, first, first + block.m_rows - 1);
    const RowTableValues& from = *block.m_values;
    std::vector<quint32> textIds(size_t(from.texts.size()), 0);
    for (qsizetype i = 1; i < from.texts.size(); ++i)
        textIds[size_t(i)] = m_values->texts.idOf(from.texts.text(quint32(i)));
    std::vector<ValueColumn>& columns = m_values->columns;
    for (size_t f = 0; f < columns.size(); ++f) {
        if (f < from.columns.size())
            columns[f].appendColumn(from.columns[f], from.texts, m_values->texts, textIds);
        else
            columns[f].appendMissing(block.m_rows, m_values->texts);
    }
    m_rowCount += block.m_rows;
    block = {};
    endInsertRows();
}

QVariant RowTableModel::at(int row, int f) const
{
    return m_values->columns[size_t(f)].at(row, m_values->texts);
}

void RowTableModel::setRows(const QStringList& fields, QList<Row> rows)
{
    beginResetModel();
    m_fields = fields;
    m_values = std::make_unique<RowTableValues>();
    m_values->columns.resize(size_t(fields.size()));
    m_rowCount = 0;
    appendValues(std::move(rows));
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
        m_values->columns.back().appendMissing(m_rowCount, m_values->texts);
    }
    resolveColumns();
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

void RowTableModel::clear()
{
    beginResetModel();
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
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const int f = m_columnField.at(index.column());
        const QVariant v = f >= 0 ? at(index.row(), f) : QVariant();
        return displayText(c, v);
    }
    case Qt::EditRole: {
        // The stored value: what sorting compares and an export writes for numbers and dates.
        const int f = m_columnField.at(index.column());
        return f >= 0 ? at(index.row(), f) : QVariant();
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
