#pragma once

#include "rowtablemodel.h"

#include <QList>
#include <QSaveFile>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractItemModel;
struct RowStreamJob;

// Export of a list to a file a spreadsheet program opens: a writer takes the column titles with
// the kind of each column, then the rows one at a time, so a long list is written as it is read
// and never copied whole.
namespace TableExport {

enum class Kind {
    Text,   // written as the list shows it
    Number, // a number: plain in CSV ("1234.5", no grouping), a numeric cell in Excel
    Date,   // a date: as the list shows it in CSV (dd/mm/yyyy, Buddhist Era), a date cell in Excel
};

struct Column {
    QString title{};
    Kind kind = Kind::Text;
    // A Number column the list shows by a display mask ("##,###,##0.00"): its numbers are
    // written rounded as the mask shows them (161.971176 as 161.97).
    QString mask{};
};

} // namespace TableExport

class TableWriter
{
public:
    using Column = TableExport::Column;
    using Kind = TableExport::Kind;

    virtual ~TableWriter() = default;

    // Opens the file and writes the title row; false when the file cannot be written.
    virtual bool begin(const QList<Column>& columns) = 0;
    // One row, a value per column of begin(): a number for a Number column and a QDate for a
    // Date column; any other value (text, a value that does not convert) is written as its
    // text, and a null or invalid value as an empty cell. False when the write failed.
    virtual bool writeRow(const QList<QVariant>& cells) = 0;
    // Completes the file. Until this succeeds nothing is put at the path: a failed or unfinished
    // export leaves no file behind (and an existing file as it was).
    virtual bool finish() = 0;

    // Why the last call failed (for the message to the user).
    QString errorText() const { return m_error; }

protected:
    QString m_error;
};

// CSV in UTF-8 with a byte-order mark (so spreadsheet programs read Thai), comma-separated,
// CRLF line ends; a field with a comma, a double quote, a line break or leading or trailing
// spaces is quoted, its quotes doubled.
class CsvTableWriter final : public TableWriter
{
public:
    explicit CsvTableWriter(const QString& path);

    bool begin(const QList<Column>& columns) override;
    bool writeRow(const QList<QVariant>& cells) override;
    bool finish() override;

    // One field as it is written (quoted when it needs to be).
    static QString field(const QString& text);

private:
    void appendLine(const QStringList& fields);
    // Writes the lines not yet written; false (the file dropped) when that fails.
    bool flush();

    QSaveFile m_file;
    QList<Kind> m_kinds;
    QStringList m_fields; // one row's, kept for its room
    QString m_pending;    // lines not yet written
};

// An Excel workbook (.xlsx) of one sheet through libxlsxwriter, in its constant-memory mode
// (each row goes to a temporary file as it is written): a bold title row, numbers as numeric
// cells, dates as date cells shown dd/mm/yyyy, text as inline strings in UTF-8.
// At most 1,048,575 rows fit below the titles; a longer list fails with a message.
class XlsxTableWriter final : public TableWriter
{
public:
    // `sheetName` is made fit for a sheet name (no []:*?/\, at most 31 characters).
    XlsxTableWriter(const QString& path, const QString& sheetName);
    ~XlsxTableWriter() override;

    bool begin(const QList<Column>& columns) override;
    bool writeRow(const QList<QVariant>& cells) override;
    bool finish() override;

    static QString sheetNameFor(const QString& name);

private:
    struct Workbook;
    void discard();

    QString m_path;
    QString m_sheetName;
    Workbook* m_book = nullptr;
    QList<Kind> m_kinds;
    quint32 m_row = 0;
};

namespace TableExport {

// The columns of `model` as they export: the header titles, and the kind of each column. The
// value of a cell is read under Qt::EditRole (RowTableModel gives the stored value there) and
// its text under Qt::DisplayRole. Over a RowTableModel (directly or through proxies that keep
// its columns) a Date column is a date and a Number or Mask column a number; any other column,
// and every column of another model, takes the kind of its first non-null value (a date, a
// number, else text).
QList<Column> columnsOf(const QAbstractItemModel& model);

// Writes the rows `model` holds now (through a proxy: in its order, only the rows it lets
// through) with `writer`, from begin() to finish(). False on the first failure (the writer's
// errorText() says why).
bool exportModel(const QAbstractItemModel& model, TableWriter& writer);

// Writes the rows of `job` as they are read, from begin() to finish(), each cell as a list of
// the columns `shown` shows it (the kinds as columnsOf() gives them for the first rows read);
// only one chunk of rows is held at a time. `progress`, when given, gets the rows written so
// far after each chunk. False, with the reason in `error`, when the statement or the writer
// failed.
bool exportRows(const RowStreamJob& job, const QList<RowTableModel::Column>& shown,
                TableWriter& writer, const std::function<void(qsizetype rows)>& progress,
                QString* error);

} // namespace TableExport
