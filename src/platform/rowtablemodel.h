#pragma once

#include "report/reporttypes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlRecord;
class RowTableValues;
struct RowBlockData;

// Rows packed column by column, as a RowTableModel holds them, by a reader on its own thread
// (RowStream), appended to a model at once (RowTableModel::appendRows): the window only copies
// plain values.
class RowBlock
{
public:
    RowBlock();
    RowBlock(RowBlock&&) noexcept;
    RowBlock& operator=(RowBlock&&) noexcept;
    ~RowBlock();

    int rowCount() const { return m_rows; }

private:
    friend class RowTableModel;
    friend class RowReader;
    friend struct RowChunk;
    std::unique_ptr<RowBlockData> m_data;
    int m_rows = 0;
};

// The one read-only grid model of the program: rows of values under shared field names, shown
// in a few of their fields. Registers, farm records, trading screens, report grids and pick
// lists all use it; nothing is written through it.
//
// Rows are held column by column (ValueColumn): whole numbers, floating-point numbers and dates
// as plain values, texts as indexes into one table of the model's distinct texts, the field
// names once for the model; a value reads back exactly as it was given (its type, a null of its
// type). Rows can be given all at once (setRows) or appended chunk by chunk while a statement
// is still being read (appendRows), so a long list shows its first rows at once.
class RowTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // How a value reads on the screen.
    enum class Format {
        Text,   // as a report prints it (reportValueText()): dates in the program's date form,
                // a floating-point value in its shortest form, anything else as stored
        Date,   // the program's date form (dd/mm/yyyy, Buddhist Era), also for date text
        Number, // a number in its shortest plain form ("1", "2.5")
        Mask,   // a number by the column's display mask ("##,###,##0.00"), as a report prints it
    };

    struct Column {
        QString field{}; // name of the row value shown
        QString title{};
        Format format = Format::Text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString mask{};                              // for Format::Mask
        std::function<QString(const QVariant&)> text{}; // overrides the format when set
    };

    using Row = QList<QVariant>;

    explicit RowTableModel(QList<Column> columns, QObject* parent = nullptr);

    // Replaces every row. `fields` names the values of each row, in order.
    void setRows(const QStringList& fields, QList<Row> rows);
    // Replaces every row with the records a statement read (the field names of the first).
    void setRecords(const QList<QSqlRecord>& records);
    // Replaces every row with rows given as field name -> value; the fields are every name any
    // row has, and a row without one of them holds an invalid value there.
    void setRowMaps(const QList<QVariantMap>& rows);
    // Adds rows under the field names already set (streaming); the grid shows them at once.
    void appendRows(QList<Row> rows);
    // A reader's blocks, in the order it made them (fields it lacks are missing). False, and
    // nothing added, for a block whose run's earlier texts this model no longer holds (its
    // rows were replaced since the run's first block).
    bool appendRows(RowBlock&& block);
    // Adds field names after the ones set (a calculated field first met while streaming);
    // rows appended before hold no value there.
    void addFields(const QStringList& fields);
    void clear();

    const QStringList& fields() const { return m_fields; }
    const QList<Column>& columns() const { return m_columns; }
    // The value of `field` in `row` (the exact name first, then ignoring case); invalid when
    // the row or the field does not exist.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }
    // The row as a record of field name -> value (for a form that shows one row).
    QVariantMap rowMap(int row) const;
    // Every row so (a copy).
    QList<QVariantMap> rowMaps() const;
    // Index of a field name, -1 when unknown.
    int fieldIndex(const QString& field) const { return fieldIndex(m_fields, field); }
    // Index of `field` among `fields`: the exact name first, then ignoring case; -1 when none.
    static int fieldIndex(const QStringList& fields, const QString& field);

    // Qt::DisplayRole gives a cell's text, Qt::EditRole its stored value (nothing is edited).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // How `value` reads in a cell of `format` (and `mask` for Format::Mask).
    static QString cellText(const QVariant& value, Format format, const QString& mask = {});
    // How `value` reads in `column` (its own text function, else its format).
    static QString displayText(const Column& column, const QVariant& value)
    {
        return column.text ? column.text(value) : cellText(value, column.format, column.mask);
    }

    ~RowTableModel() override;

private:
    void resolveColumns();
    // The value of field `f` in `row`; both in range.
    QVariant at(int row, int f) const;
    void appendValues(QList<Row>&& rows);

    QList<Column> m_columns;
    QList<int> m_columnField; // field index of each column, -1 when the rows lack it
    QStringList m_fields;
    int m_rowCount = 0;
    std::unique_ptr<RowTableValues> m_values;
};

// A model's rows as a report lays them out, each made into a map (RowTableModel::rowMap) only
// while it is laid out.
class RowTableRows final : public ReportRowSource
{
public:
    explicit RowTableRows(const RowTableModel& model) : m_model(model) {}
    int count() const override { return m_model.rowCount(); }
    ReportRow row(int index) const override { return m_model.rowMap(index); }

private:
    const RowTableModel& m_model;
};
