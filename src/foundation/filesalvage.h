#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Reads the rows of a damaged SQLite database file page by page, without the engine: every
// table b-tree is walked from its root and damaged pages and cells are stepped over. A row is
// given to a table only when its page is reached from that table's root page alone and its row
// id lies in the range the parent pages give that page. Every other row on a table leaf page
// (a page no tree reaches because its parent is damaged, a page two trees point to, a row out
// of its range) is handed back unplaced, with its page and cell: two tables may have the same
// columns, so what a row holds never tells its table. Pages of the free list are never read,
// so deleted rows stay deleted.
class FileSalvage
{
public:
    struct TableShape
    {
        QString name;
        int rootPage = 0;    // 0 when the schema record of the file could not be read
        QStringList columns; // declared order
        int rowidColumn = -1;   // the INTEGER PRIMARY KEY column, stored as NULL in the record
    };

    struct TableRows
    {
        QMap<qint64, QVariantList> rows; // by row id, one value per column
        qint64 lostCells = 0;            // cells seen on readable pages that could not be read
        QList<int> unreadablePages;      // pages of the table's tree that are no b-tree page
    };

    // Reads the file at `path`; false when it is not an SQLite file at all.
    bool load(const QString& path);
    int pageSize() const { return m_pageSize; }
    int pageCount() const { return m_pageCount; }
    int userVersion() const { return m_userVersion; }

    // The schema record of page 1: type, name, root page and statement of each entry.
    struct SchemaRow
    {
        QString type, name;
        int rootPage = 0;
        QString sql;
    };
    QList<SchemaRow> schemaRows();

    // A row whose table cannot be proven.
    struct UnplacedRow
    {
        int page = 0;
        int cell = 0; // its place in the page's cell list, from 0
        qint64 rowid = 0;
        QVariantList values;
    };

    struct Result
    {
        QMap<QString, TableRows> tables;
        QList<UnplacedRow> unplaced;
        qint64 unplacedLost = 0; // cells of unplaced rows' pages that could not be read
    };

    // Reads every table of `tables`; `indexRoots` are walked only to know their pages.
    Result salvage(const QList<TableShape>& tables, const QList<int>& indexRoots);

private:
    struct Cell
    {
        qint64 rowid = 0;
        int index = 0;
        QVariantList values;
    };
    // A page reached in a tree, with the range of row ids its parents give it: above `low`,
    // up to `high` (open where absent).
    struct Reached
    {
        int page = 0;
        int parent = 0; // 0 for the root
        std::optional<qint64> low, high;
        bool holds(qint64 rowid) const
        {
            return (!low || rowid > *low) && (!high || rowid <= *high);
        }
    };
    const uchar* page(int number) const;
    bool decodeRecord(const QByteArray& payload, QVariantList* values) const;
    bool readPayload(const uchar* p, int cellOffset, int usableEnd, QByteArray* payload,
                     qint64* rowid);
    // Cells of a table leaf page; `bad` receives the count that could not be read.
    QList<Cell> leafCells(int number, qint64* bad);
    // Walks the tree of `root`; a page another walk (or the free list) took already goes to
    // `contested`.
    void walk(int root, bool table, QList<Reached>* leaves, QList<int>* unreadable,
              QSet<int>* contested);

    QByteArray m_data;
    int m_pageSize = 0;
    int m_usable = 0;
    int m_pageCount = 0;
    int m_encoding = 1;
    int m_userVersion = 0;
    QSet<int> m_used;
    QHash<int, int> m_treeOf;   // page -> root of the table tree that reached it
    QHash<int, int> m_parentOf; // page -> the page it was reached from in that tree
};
