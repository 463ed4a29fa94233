#pragma once

#include "farmrecorddefinition.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>

// A read-only list of rows as a statement read them, shown in a few of their columns with dates
// in the program's date form. The farm-record screens fill it after every change; nothing is
// written through it.
class FarmListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FarmListModel(QList<FarmListColumn> columns, QObject* parent = nullptr);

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
    static QString shown(const QVariant& value, FarmListColumn::Format format);
    // A number in its shortest plain form ("1", "2.5").
    static QString plainNumber(double value);

private:
    QList<FarmListColumn> m_columns;
    QList<QSqlRecord> m_rows;
};
