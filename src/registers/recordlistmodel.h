#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

// A read-only list of rows as a statement read them, shown in a few of their columns. The
// register screens fill it after every change; nothing is written through it.
class RecordListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field; // column of the rows
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit RecordListModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<QSqlRecord> rows);
    const QList<QSqlRecord>& rows() const { return m_rows; }
    QSqlRecord row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QList<QSqlRecord> m_rows;
};
