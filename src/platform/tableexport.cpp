/*
 * Writes table rows to CSV or Excel files through one begin, writeRow, finish sequence, fed either
 * from an item model or from a row stream. Each column gets a kind (Number, Date or Text), taken
 * from the column formats of a RowTableModel under the model when there is one, and otherwise from
 * the column's first non-empty value. Cells of Number and Date columns are written as values and
 * other cells as the text the list shows. The CSV writer buffers lines and writes UTF-8 with a
 * byte-order mark to a file that is committed at finish. The Excel writer builds its workbook in a
 * side file that finish renames onto the path.
 */
#include "tableexport.h"

#include "numbermask.h"
#include "rowstream.h"
#include "rowtablemodel.h"
#include "thaitext.h"

#include <QAbstractProxyModel>
#include <QDate>
#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// A value of one of the number types.
bool isNumberType(const QVariant& value)
{
    // Only these ten numeric types count; bool and character types do not.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The number a cell holds, if it holds one.
bool numberOf(const QVariant& value, double* number)
{
    // Number types convert directly. A string counts only when its trimmed text parses whole as a
    // double, so " 12.5 " gives 12.5 and "12a" gives nothing.
    if (isNumberType(value)) {
        *number = value.toDouble();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    *number = value.toString().trimmed().toDouble(&ok);
    return ok;
}

QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Only the first ten characters are parsed, so an ISO date-time text yields its day. Any text
    // that is not in ISO form gives an invalid date.
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return {};
}

bool isEmpty(const QVariant& value)
{
    // An invalid QVariant and a null of any type both count as empty.
    return !value.isValid() || value.isNull();
}

// The text a cell of `kind` holding `value` shows in CSV.
QString csvText(const QVariant& value, TableExport::Kind kind)
{
    if (isEmpty(value))
        return {};
    double number = 0;
    switch (kind) {
    case TableExport::Kind::Number:
        if (numberOf(value, &number))
            return PlainNumber(number);
        break;
    case TableExport::Kind::Date:
        if (const QDate date = dateOf(value); date.isValid())
            return FormatThaiDate(date);
        break;
    case TableExport::Kind::Text:
        break;
    }
    // A Number or Date cell that does not convert falls back to its own text, so odd values are
    // kept, not dropped.
    return value.toString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSV

CsvTableWriter::CsvTableWriter(const QString& path) : m_file(path) {}

QString CsvTableWriter::field(const QString& text)
{
    // A field is quoted when it holds a comma, a quote or a line break, or when it starts or ends
    // with a space, which readers could trim. Inner quotes are doubled, so a"b becomes "a""b".
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

void CsvTableWriter::appendLine(const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_pending += u',';
        m_pending += field(fields.at(i));
    }
    // Every line ends with CR LF, whatever the platform.
    m_pending += u"\r\n"_s;
}

bool CsvTableWriter::flush()
{
    const QByteArray bytes = m_pending.toUtf8();
    // The buffer is emptied before the write, whether the write succeeds or not.
    m_pending.resize(0);
    // A short write counts as a failure. cancelWriting makes the later commit fail, so a partly
    // written file is not put in place.
    if (m_file.write(bytes) != bytes.size()) {
        m_error = m_file.errorString();
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool CsvTableWriter::begin(const QList<Column>& columns)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    // The UTF-8 byte-order mark is written once, before the title line.
    static const char bom[] = "\xEF\xBB\xBF";
    if (m_file.write(bom, 3) != 3) {
        m_error = m_file.errorString();
        m_file.cancelWriting();
        return false;
    }
    QStringList titles;
    // The kinds are reset on each begin; writeRow uses them to choose how each cell becomes text.
    m_kinds.clear();
    for (const Column& c : columns) {
        titles.append(c.title);
        m_kinds.append(c.kind);
    }
    m_pending.clear();
    appendLine(titles);
    return flush();
}

bool CsvTableWriter::writeRow(const QList<QVariant>& cells)
{
    m_fields.resize(0);
    // Cells beyond the columns given to begin are treated as Text.
    for (int i = 0; i < cells.size(); ++i)
        m_fields.append(csvText(cells.at(i), i < m_kinds.size() ? m_kinds.at(i) : Kind::Text));
    appendLine(m_fields);
    // Lines are converted and written some tens of thousands of characters at a time.
    return m_pending.size() < 32768 || flush();
}

bool CsvTableWriter::finish()
{
    // Whatever is still buffered is written before the commit; when the commit fails, the file at
    // the path is left as it was.
    if (!flush())
        return false;
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Excel

struct XlsxTableWriter::Workbook
{
    // The libxlsxwriter handles of one export, alive from begin until finish or discard; the
    // formats belong to the workbook.
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* title = nullptr;
    lxw_format* date = nullptr;
    QString partPath; // written here, renamed onto the path when complete
};

namespace {

QString xlsxError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

XlsxTableWriter::XlsxTableWriter(const QString& path, const QString& sheetName)
    : m_path(path), m_sheetName(sheetNameFor(sheetName))
{
}

XlsxTableWriter::~XlsxTableWriter()
{
    discard();
}

QString XlsxTableWriter::sheetNameFor(const QString& name)
{
    // Characters that sheet names may not hold are dropped, then the name is cut to 31 characters.
    // For example "Sales: 2/3" becomes "Sales 23".
    QString fit;
    for (const QChar c : name) {
        if (!u"[]:*?/\\"_s.contains(c))
            fit += c;
    }
    // Trimmed again after the cut, so a space left at the 31st character goes too.
    fit = fit.trimmed().left(31).trimmed();
    // A sheet name may not begin or end with an apostrophe.
    while (fit.startsWith(u'\''))
        fit.remove(0, 1);
    while (fit.endsWith(u'\''))
        fit.chop(1);
    return fit.isEmpty() ? u"Sheet1"_s : fit;
}

void XlsxTableWriter::discard()
{
    if (!m_book)
        return;
    // The part file is removed after closing, so a discarded export leaves no part file behind.
    if (m_book->book)
        workbook_close(m_book->book);
    QFile::remove(m_book->partPath);
    delete m_book;
    m_book = nullptr;
}

bool XlsxTableWriter::begin(const QList<Column>& columns)
{
    // A second begin first drops the earlier workbook and its part file.
    discard();
    m_book = new Workbook;
    // Writing to the path plus ".part" keeps an existing file at the path until finish renames
    // over it.
    m_book->partPath = m_path + u".part"_s;
    // The workbook is only written when it is closed: find out now whether the file can be.
    QFile probe(m_book->partPath);
    if (!probe.open(QIODevice::WriteOnly)) {
        m_error = probe.errorString();
        delete m_book;
        m_book = nullptr;
        return false;
    }
    probe.close();
    lxw_workbook_options options{};
    // In constant_memory mode libxlsxwriter writes each row out as it goes, which needs rows in
    // increasing order; m_row only ever grows.
    options.constant_memory = LXW_TRUE;
    m_book->book = workbook_new_opt(m_book->partPath.toUtf8().constData(), &options);
    if (!m_book->book) {
        m_error = u"cannot create the workbook"_s;
        discard();
        return false;
    }
    m_book->sheet = workbook_add_worksheet(m_book->book, m_sheetName.toUtf8().constData());
    if (!m_book->sheet) {
        m_error = u"cannot add the sheet"_s;
        discard();
        return false;
    }
    m_book->title = workbook_add_format(m_book->book);
    format_set_bold(m_book->title);
    m_book->date = workbook_add_format(m_book->book);
    format_set_num_format(m_book->date, "dd/mm/yyyy");

    m_kinds.clear();
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        m_kinds.append(c.kind);
        // Date columns get a fixed width of 12; others fit the title plus 2, at least 10, so a
        // 14-character title gives 16.
        const double width = c.kind == Kind::Date ? 12 : std::max<qsizetype>(10, c.title.size() + 2);
        worksheet_set_column(m_book->sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
        const lxw_error e = worksheet_write_string(m_book->sheet, 0, lxw_col_t(i),
                                                   c.title.toUtf8().constData(), m_book->title);
        if (e != LXW_NO_ERROR) {
            m_error = xlsxError(e);
            discard();
            return false;
        }
    }
    // Data rows start below the title row at row 0.
    m_row = 1;
    return true;
}

bool XlsxTableWriter::writeRow(const QList<QVariant>& cells)
{
    if (!m_book) {
        m_error = u"the workbook is not open"_s;
        return false;
    }
    // m_row counts the title row, so at most LXW_ROW_MAX − 1 data rows fit; one more discards the
    // whole workbook.
    if (m_row >= LXW_ROW_MAX) {
        m_error = u"more rows than a sheet holds (%1)"_s.arg(LXW_ROW_MAX - 1);
        discard();
        return false;
    }
    for (int i = 0; i < cells.size(); ++i) {
        const QVariant& value = cells.at(i);
        // Empty cells are not written and stay blank in the sheet.
        if (isEmpty(value))
            continue;
        const Kind kind = i < m_kinds.size() ? m_kinds.at(i) : Kind::Text;
        const auto col = lxw_col_t(i);
        lxw_error e = LXW_NO_ERROR;
        double number = 0;
        QDate date;
        // A Number cell that parses goes in as a number, and a Date cell with a valid date as a
        // date-time at midnight in the dd/mm/yyyy format. Anything else, including values that do
        // not parse in those columns, goes in as text.
        if (kind == Kind::Number && numberOf(value, &number)) {
            e = worksheet_write_number(m_book->sheet, m_row, col, number, nullptr);
        } else if (kind == Kind::Date && (date = dateOf(value)).isValid()) {
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0.0};
            e = worksheet_write_datetime(m_book->sheet, m_row, col, &when, m_book->date);
        } else {
            const QString text = csvText(value, kind);
            // Empty text is not written, which leaves the cell blank.
            if (!text.isEmpty())
                e = worksheet_write_string(m_book->sheet, m_row, col, text.toUtf8().constData(),
                                           nullptr);
        }
        if (e != LXW_NO_ERROR) {
            m_error = xlsxError(e);
            discard();
            return false;
        }
    }
    ++m_row;
    return true;
}

bool XlsxTableWriter::finish()
{
    if (!m_book) {
        m_error = u"the workbook is not open"_s;
        return false;
    }
    const lxw_error e = workbook_close(m_book->book);
    // Cleared right after closing, so that discard does not close the workbook a second time.
    m_book->book = nullptr;
    if (e != LXW_NO_ERROR) {
        m_error = xlsxError(e);
        discard();
        return false;
    }
    // The user already agreed to replace an existing file.
    if (QFile::exists(m_path) && !QFile::remove(m_path)) {
        m_error = u"cannot replace %1"_s.arg(m_path);
        discard();
        return false;
    }
    if (!QFile::rename(m_book->partPath, m_path)) {
        m_error = u"cannot write %1"_s.arg(m_path);
        discard();
        return false;
    }
    delete m_book;
    m_book = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Models

namespace TableExport {

namespace {

// The RowTableModel under `model` and its proxies, when they keep its columns.
const RowTableModel* rowModelUnder(const QAbstractItemModel* model)
{
    // A proxy is passed through only when it has the same number of columns as its source, so
    // column c of the outer model is taken as column c of the RowTableModel.
    while (model) {
        if (const auto* rows = qobject_cast<const RowTableModel*>(model))
            return rows;
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        // A model that is neither a RowTableModel nor such a proxy ends the search with nullptr.
        if (!proxy || !proxy->sourceModel() ||
            proxy->sourceModel()->columnCount() != proxy->columnCount())
            return nullptr;
        model = proxy->sourceModel();
    }
    return nullptr;
}

// A date-time counts as Date, any of the number types as Number, and everything else as Text.
Kind kindOfValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return Kind::Date;
    return isNumberType(value) ? Kind::Number : Kind::Text;
}

} // namespace

QList<Column> columnsOf(const QAbstractItemModel& model)
{
    const RowTableModel* rows = rowModelUnder(&model);
    // When a RowTableModel is found, kinds are guessed from its values; titles always come from
    // the outer model.
    const QAbstractItemModel& values = rows ? *rows : model;
    QList<Column> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        Column column;
        column.title = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        bool typed = false;
        // Columns past the RowTableModel's described columns fall back to guessing from values.
        if (rows && c < rows->columns().size()) {
            const RowTableModel::Column& shown = rows->columns().at(c);
            typed = true;
            // A text column is Text whatever its format. Mask columns export as Number, and other
            // formats leave typed false so the kind is guessed.
            if (shown.text)
                column.kind = Kind::Text;
            else if (shown.format == RowTableModel::Format::Date)
                column.kind = Kind::Date;
            else if (shown.format == RowTableModel::Format::Number ||
                     shown.format == RowTableModel::Format::Mask)
                column.kind = Kind::Number;
            else
                typed = false;
            // The mask is kept only for a non-text Mask column; exportCell uses it to round
            // numbers as the list shows them.
            if (!shown.text && shown.format == RowTableModel::Format::Mask)
                column.mask = shown.mask;
        }
        if (!typed) {
            // The first non-empty EditRole value decides the kind. A column without one keeps
            // Column's default kind.
            for (int r = 0; r < values.rowCount(); ++r) {
                const QVariant value = values.data(values.index(r, c), Qt::EditRole);
                if (!isEmpty(value)) {
                    column.kind = kindOfValue(value);
                    break;
                }
            }
        }
        columns.append(column);
    }
    return columns;
}

namespace {

// A cell as it is exported: a Number or Date column's stored value when it is one (a number
// rounded as the column's mask shows it), else the text the list shows (`shown()`).
template<typename ShownText>
QVariant exportCell(const QVariant& stored, const Column& column, ShownText shown)
{
    // A Text column never looks at the stored value. shown() runs only when the display text is
    // needed, so most Number and Date cells skip the DisplayRole lookup.
    if (column.kind == Kind::Text)
        return shown();
    // An empty stored value is returned as it is, not replaced by the display text.
    if (isEmpty(stored))
        return stored;
    double number = 0;
    const bool fits =
        column.kind == Kind::Number ? numberOf(stored, &number) : dateOf(stored).isValid();
    // A value of the wrong sort, such as text that does not parse in a Number column, is exported
    // as the list shows it.
    if (!fits)
        return shown();
    if (!column.mask.isEmpty())
        return MaskValue(number, column.mask);
    // Otherwise the stored value goes to the writer, which formats it for CSV or writes it
    // natively to Excel.
    return stored;
}

// The rows of `model` under `columns` (columnsOf()), between the writer's begin() and finish().
bool writeRows(const QAbstractItemModel& model, const QList<Column>& columns, TableWriter& writer)
{
    // One cells list serves every row; each of its slots is overwritten for each row.
    QList<QVariant> cells(columns.size());
    const int rowCount = model.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QModelIndex index = model.index(r, c);
            cells[c] = exportCell(model.data(index, Qt::EditRole), columns.at(c),
                                  [&] { return model.data(index, Qt::DisplayRole); });
        }
        // A failing writeRow stops the export at once; the writer holds the error text.
        if (!writer.writeRow(cells))
            return false;
    }
    return true;
}

} // namespace

bool exportModel(const QAbstractItemModel& model, TableWriter& writer)
{
    const QList<Column> columns = columnsOf(model);
    // The && chain stops at the first failing step, so finish runs only after every row has been
    // written.
    return writer.begin(columns) && writeRows(model, columns, writer) && writer.finish();
}

bool exportRows(const RowStreamJob& job, const QList<RowTableModel::Column>& shown,
                TableWriter& writer, const std::function<void(qsizetype)>& progress,
                QString* error)
{
    // Each cell is written as the list's column `shown` shows it, straight from the rows read;
    // the kinds of the columns come from the first rows.
    QList<Column> columns;
    bool begun = false;
    bool written = true;
    qsizetype rows = 0;
    // The kinds come from a throwaway RowTableModel built from the first chunk alone, so untyped
    // columns are guessed only from that chunk's values.
    const auto begin = [&](const RowChunk& first) {
        begun = true;
        RowTableModel firstRows(shown);
        firstRows.setRows(first.fields, first.toRows());
        columns = columnsOf(firstRows);
        return writer.begin(columns);
    };
    // The field each column shows, for the fields of the chunk at hand.
    QList<int> fieldOf;
    // −1 forces the lookup on the first chunk. It is redone only when a chunk's number of fields
    // changes.
    qsizetype fieldsResolved = -1;
    QList<QVariant> cells(shown.size());
    // Each chunk is written and dropped: no text needs to be kept for the ones after it.
    RowStreamJob reading = job;
    reading.shareTexts = false;
    const RowStreamEnd end = streamRows(reading, [&](RowChunk&& read) {
        // begin runs on the first chunk only. If it fails, written stays false and the row loop
        // breaks at once.
        written = begun || begin(read);
        if (read.fields.size() != fieldsResolved) {
            fieldOf.clear();
            for (const RowTableModel::Column& column : shown)
                fieldOf.append(RowTableModel::fieldIndex(read.fields, column.field));
            fieldsResolved = read.fields.size();
        }
        for (int r = 0; r < read.rowCount(); ++r) {
            if (!written)
                break;
            for (qsizetype c = 0; c < shown.size(); ++c) {
                const QVariant stored = read.value(r, fieldOf.at(c));
                cells[c] = exportCell(stored, columns.at(c), [&] {
                    // The display text comes from the column's description and the stored value,
                    // as the list shows it.
                    return QVariant(RowTableModel::displayText(shown.at(c), stored));
                });
            }
            written = writer.writeRow(cells);
        }
        // rows counts every row read so far; progress is told after each chunk that was written
        // without error.
        rows += read.rowCount();
        if (written && progress)
            progress(rows);
        return written;
    });
    // Reached only without a read error, and begin then guesses the kinds from an empty chunk.
    if (written && !end.error && !begun)
        written = begin({}); // no rows: the title row alone
    // A read error takes precedence and is reported from the stream, and the writer is not
    // finished.
    if (end.error) {
        *error = end.error.text;
        return false;
    }
    // finish is called only when every write succeeded; the error text then comes from the writer,
    // whichever step failed.
    if (!written || !writer.finish()) {
        *error = writer.errorText();
        return false;
    }
    return true;
}

} // namespace TableExport
