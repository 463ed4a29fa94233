/*
 * A read-only table model over rows kept in memory, which the entry screen uses for its line,
 * party and product lists. Each column is described once by a title, a function that turns a row
 * into its cell text, and an alignment. Views read cells through `data` and titles through
 * `headerData`, and `setRows` replaces every row at once. The model has no hierarchy: every row
 * sits at the top level.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

// A read-only grid over rows held in memory: the lines, party and product lists of the entry
// screen. Each column has a title, a text of the row and an alignment.
template <typename Row> class ListRowsModel final : public QAbstractTableModel
{
public:
    struct Column {
        QString title;
        // Called for every displayed cell each time a view paints, so it should not do costly
        // work.
        std::function<QString(const Row&)> text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit ListRowsModel(QList<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns))
    {
    }

    void setRows(QList<Row> rows)
    {
        // A full reset, not row inserts, so views drop their selection and scroll state on every
        // new list.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent means a child of a cell, and this flat table has none.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        // Guards against indexes left over from before a `setRows` that shrank the list.
        if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
            return {};
        const Column& c = m_columns.at(index.column());
        if (role == Qt::DisplayRole)
            return c.text(m_rows.at(index.row()));
        if (role == Qt::TextAlignmentRole)
            return int(c.alignment.toInt());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        return {};
    }

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
};
