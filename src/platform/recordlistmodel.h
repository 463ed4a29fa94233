#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

// A read-only list of rows as a statement read them, shown in a few of their columns; a column
// may show its values as dates in the program's date form or as plain numbers. The screens fill
// it after every change; nothing is written through it.
class RecordListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Format { Text, Date, Number };

    struct Column {
        QString field{}; // column of the rows
        QString title{};
        Format format = Format::Text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit RecordListModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<QSqlRecord> rows);
    const QList<QSqlRecord>& rows() const { return m_rows; }
    QSqlRecord row(int index) const;
    QString text(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // How a stored value reads on the screen.
    static QString shown(const QVariant& value, Format format);
    // A number in its shortest plain form ("1", "2.5").
    static QString plainNumber(double value);

private:
    QList<Column> m_columns;
    QList<QSqlRecord> m_rows;
};
