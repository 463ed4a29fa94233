#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reads the rows of a damaged SQLite database file page by page, without the engine: every
// table b-tree is walked from its root, damaged pages and cells are stepped over, and leaf pages
// that no readable tree reaches (their parent page is damaged) are given to the table whose
// columns their rows fit. Pages of the free list are never read, so deleted rows stay deleted.
class FileSalvage
{
public:
    struct TableShape
    {
        QString name;
        int rootPage = 0;    // 0 when the schema record of the file could not be read
        QStringList columns; // declared order
        QStringList affinities; // "INTEGER", "REAL", "NUMERIC", "TEXT", "BLOB" per column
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

    // Reads every table of `tables`; `indexRoots` are walked only to know their pages.
    QMap<QString, TableRows> salvage(const QList<TableShape>& tables, const QList<int>& indexRoots);

private:
    struct Cell
    {
        qint64 rowid = 0;
        QVariantList values;
    };
    const uchar* page(int number) const;
    bool decodeRecord(const QByteArray& payload, QVariantList* values) const;
    bool readPayload(const uchar* p, int cellOffset, int usableEnd, QByteArray* payload,
                     qint64* rowid);
    // Cells of a table leaf page; `bad` receives the count that could not be read.
    QList<Cell> leafCells(int number, qint64* bad);
    void walk(int root, bool table, QList<int>* leaves, QList<int>* unreadable);

    QByteArray m_data;
    int m_pageSize = 0;
    int m_usable = 0;
    int m_pageCount = 0;
    int m_encoding = 1;
    int m_userVersion = 0;
    QSet<int> m_used;
};
