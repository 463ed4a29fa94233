/*
 * Checks that a row table model exports to CSV and XLSX files that read back as the grid shows the
 * values. It also checks that a failed or interrupted export leaves no file behind, that a failure
 * reaches the dialog layer as one error, and how export file names are built. The last two tests
 * cover the grid built over the model: it sorts by stored values, filters on shown text, maps rows
 * both ways and exports only what it shows. Every test builds its own model with fixture() and
 * writes into a QTemporaryDir. The CSV, zip and sheet-XML readers below are written independently
 * of the code under test, so each file is checked from its bytes.
 */
#include "gridview.h"
#include "listtools.h"
#include "rowtablemodel.h"
#include "scripteddialogs.h"
#include "tableexport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Format = RowTableModel::Format;

// A list as a report grid holds it: text with a comma and quotes and a line break, an amount
// shown by a mask, a date (first as the store's text, then as a date), a count in a plain text
// column (typed by its values), and a row with empty values.
std::unique_ptr<RowTableModel> fixture()
{
    auto model = std::make_unique<RowTableModel>(QList<RowTableModel::Column>{
        {.field = u"name"_s, .title = u"ชื่อสินค้า"_s},
        {.field = u"amount"_s, .title = u"จำนวนเงิน"_s, .format = Format::Mask,
         .mask = u"##,###,##0.00"_s},
        {.field = u"day"_s, .title = u"วันที่"_s, .format = Format::Date},
        {.field = u"qty"_s, .title = u"จำนวน"_s},
        {.field = u"note"_s, .title = u"หมายเหตุ"_s},
    });
    // The first list names the field of each value position, so each value lines up with its
    // column by name. The day column gets a string in one row and a QDate in another.
    model->setRows({u"name"_s, u"amount"_s, u"day"_s, u"qty"_s, u"note"_s},
                   {
                       {u"ข้าวหอม, ถุงใหญ่"_s, 1234.565, u"2024-01-05"_s, qlonglong(12),
                        u"พูดว่า \"ดี\""_s},
                       {u"ปุ๋ย"_s, 1000000.0, QDate(2023, 12, 31), qlonglong(3),
                        u"บรรทัดหนึ่ง\nบรรทัดสอง"_s},
                       {u"อาหาร"_s, QVariant(), QVariant(), QVariant(), u""_s},
                   });
    // Returned as a unique_ptr so each test owns a fresh model and can hand out a plain pointer or
    // reference to it.
    return model;
}

// The header row expected at CSV row 0 and in sheet cells A1 to E1, in the fixture's column order.
const QStringList kTitles{u"ชื่อสินค้า"_s, u"จำนวนเงิน"_s, u"วันที่"_s, u"จำนวน"_s,
                          u"หมายเหตุ"_s};

// RFC 4180 fields of a whole CSV text.
QList<QStringList> parseCsv(const QString& text)
{
    // The loop is a small state machine: inside quotes, only a quote is special; outside, a comma
    // ends a field and a CRLF ends a record.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // any records whether the current record has content. Without it, text that ends in CRLF would
    // add an extra empty row.
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted field stands for one literal quote, and the second
            // quote is skipped.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                // A lone quote closes the quoted part. Any characters after it are still added to
                // the same field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
            any = true;
        }
    }
    // Adds the last record only when the text did not end with CRLF. For example, "a,b" gives one
    // row [a, b], while "a,b\r\n" has already stored that row and adds nothing here.
    if (any && (!field.isEmpty() || !row.isEmpty()))
        rows << (row << field);
    return rows;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so the checks that follow fail
    // instead of reading garbage.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One member of a zip file, through the unzip command.
QByteArray unzipMember(const QString& zip, const QString& member)
{
    QProcess p;
    // unzip -p writes the member's bytes to standard output and nothing else, so stdout is exactly
    // the member.
    p.start(u"unzip"_s, {u"-p"_s, zip, member});
    // Returns empty on a timeout (30 s) or on a nonzero exit status, such as when the member is
    // not in the archive.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// One worksheet cell as sheetCells reads it from the sheet XML.
struct Cell
{
    QString type;  // the t attribute: "inlineStr", "s", "n" or empty (a number)
    QString style; // the s attribute
    QString value; // <v> or the inline text
};

// The cells of a sheet by reference ("A1").
QHash<QString, Cell> sheetCells(const QByteArray& xml)
{
    QHash<QString, Cell> cells;
    QXmlStreamReader r(xml);
    QString ref;
    Cell cell;
    while (!r.atEnd()) {
        r.readNext();
        // Each <c> start resets the cell from its t and s attributes and remembers its r
        // reference.
        if (r.isStartElement() && r.name() == u"c") {
            ref = r.attributes().value(u"r"_s).toString();
            cell = {r.attributes().value(u"t"_s).toString(), r.attributes().value(u"s"_s).toString(),
                    {}};
        } else if (r.isStartElement() && (r.name() == u"v" || r.name() == u"t")) {
            // Appends rather than assigns, so an inline string split over several <t> runs comes
            // out as one text. readElementText leaves the reader at the end element.
            cell.value += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"c") {
            // Stores the cell only at its end tag, after all of its text has been gathered. Cells
            // the writer left out are absent from the hash.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

double excelSerial(const QDate& date)
{
    // Spreadsheet day numbers count from 1899-12-30. For example, 2024-01-05 gives 45296 and
    // 2023-12-31 gives 45291.
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

class tst_TableExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvReadsBack();
    void xlsxReadsBack();
    void unfinishedOrFailedExportLeavesNoFile_data();
    void unfinishedOrFailedExportLeavesNoFile();
    void failureIsShown();
    void fileName_data();
    void fileName();
    void gridSortsByValueFiltersAndExportsWhatItShows();
    void rowsAppendedLaterTakeTheirPlace();
};

void tst_TableExport::csvReadsBack()
{
    QTemporaryDir dir;
    const auto model = fixture();
    const QString path = dir.filePath(u"list.csv"_s);
    CsvTableWriter writer(path);
    // On failure, the writer's own error text becomes the failure message.
    QVERIFY2(TableExport::exportModel(*model, writer), qPrintable(writer.errorText()));

    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.mid(3).startsWith("\xEF\xBB\xBF"));
    // The text is parsed after the 3 BOM bytes so that the first title compares cleanly.
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // One header row plus three data rows. This also shows that the trailing CRLF adds no empty
    // record.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), kTitles);
    // Amounts plain (no grouping), rounded as the mask shows them; dates as the grid shows them.
    QCOMPARE(rows.at(1), (QStringList{u"ข้าวหอม, ถุงใหญ่"_s, u"1234.57"_s, u"05/01/2567"_s,
                                      u"12"_s, u"พูดว่า \"ดี\""_s}));
    // One million is written with no grouping and no ".00", even though the mask shows two
    // decimals.
    QCOMPARE(rows.at(2), (QStringList{u"ปุ๋ย"_s, u"1000000"_s, u"31/12/2566"_s, u"3"_s,
                                      u"บรรทัดหนึ่ง\nบรรทัดสอง"_s}));
    // Null values and the empty note all become empty fields, and the row keeps its five fields.
    QCOMPARE(rows.at(3), (QStringList{u"อาหาร"_s, u""_s, u""_s, u""_s, u""_s}));
    // Records are separated by CRLF, the line end parseCsv needs in order to split rows.
    QVERIFY(bytes.contains("\r\n"));
}

void tst_TableExport::xlsxReadsBack()
{
    // unzip is the only way this test opens the archive, so without it the test is skipped rather
    // than failed.
    if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        QSKIP("unzip is not installed (scripts/install-deps installs it)");
    QTemporaryDir dir;
    const auto model = fixture();
    const QString path = dir.filePath(u"list.xlsx"_s);
    // The sheet name contains ':' and '/' on purpose.
    XlsxTableWriter writer(path, u"ยอดขาย: มกราคม/2567"_s);
    QVERIFY2(TableExport::exportModel(*model, writer), qPrintable(writer.errorText()));
    // A successful export must leave no file named path + ".part" next to the result.
    QVERIFY(!QFile::exists(path + u".part"_s));

    const QByteArray workbook = unzipMember(path, u"xl/workbook.xml"_s);
    // ':' and '/' are dropped from the sheet name: "ยอดขาย: มกราคม/2567" becomes "ยอดขาย
    // มกราคม2567".
    QVERIFY(QString::fromUtf8(workbook).contains(u"name=\"ยอดขาย มกราคม2567\""_s));
    const QByteArray sheet = unzipMember(path, u"xl/worksheets/sheet1.xml"_s);
    QVERIFY(!sheet.isEmpty());
    const QHash<QString, Cell> cells = sheetCells(sheet);

    // Texts are strings (inline in constant-memory mode; shared strings would be "s").
    const QByteArray shared = unzipMember(path, u"xl/sharedStrings.xml"_s);
    // Gives a cell's text whichever way the writer stored it. For any other type it returns a
    // marker that names the type, so a failed QCOMPARE shows what was there.
    auto text = [&](const QString& ref) -> QString {
        const Cell c = cells.value(ref);
        if (c.type == u"inlineStr")
            return c.value;
        if (c.type == u"s") {
            QXmlStreamReader r(shared);
            int index = -1;
            while (!r.atEnd()) {
                r.readNext();
                // The pre-increment counts <si> entries from 0, so a cell value of 2 picks the
                // third entry.
                if (r.isStartElement() && r.name() == u"si" && ++index == c.value.toInt())
                    return r.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
        return u"<not a string: %1>"_s.arg(c.type);
    };
    auto number = [&](const QString& ref) {
        const Cell c = cells.value(ref);
        bool ok = false;
        const double v = c.value.toDouble(&ok);
        // Gives NaN for a cell typed as text or with a value that does not parse, so any
        // comparison with an expected number fails.
        return (c.type.isEmpty() || c.type == u"n") && ok ? v : qQNaN();
    };
    for (int c = 0; c < kTitles.size(); ++c)
        QCOMPARE(text(QString(QChar(u'A' + c)) + u"1"_s), kTitles.at(c));
    QCOMPARE(text(u"A2"_s), u"ข้าวหอม, ถุงใหญ่"_s);
    // The stored number is the rounded 1234.57, not the raw 1234.565 held by the model.
    QCOMPARE(number(u"B2"_s), 1234.57);
    // Dates are stored as day numbers (45296 here), not as text. This holds both for the row whose
    // date came in as a string and for the row that held a QDate.
    QCOMPARE(number(u"C2"_s), excelSerial(QDate(2024, 1, 5)));
    // The plain qty column still gets a numeric cell, because its values are numbers.
    QCOMPARE(number(u"D2"_s), 12.0);
    QCOMPARE(text(u"E2"_s), u"พูดว่า \"ดี\""_s);
    QCOMPARE(number(u"B3"_s), 1000000.0);
    QCOMPARE(number(u"C3"_s), excelSerial(QDate(2023, 12, 31)));
    QCOMPARE(text(u"E3"_s), u"บรรทัดหนึ่ง\nบรรทัดสอง"_s);
    QCOMPARE(text(u"A4"_s), u"อาหาร"_s);
    // Null amounts and dates produce no cell at all.
    QVERIFY(!cells.contains(u"B4"_s) && !cells.contains(u"C4"_s));

    // Date cells carry a date format; number cells none.
    QVERIFY(!cells.value(u"C2"_s).style.isEmpty());
    QVERIFY(cells.value(u"B2"_s).style.isEmpty());
    QVERIFY(unzipMember(path, u"xl/styles.xml"_s).contains("formatCode=\"dd/mm/yyyy\""));
}

void tst_TableExport::unfinishedOrFailedExportLeavesNoFile_data()
{
    QTest::addColumn<bool>("xlsx");
    // The same scenario runs once per writer.
    QTest::newRow("csv") << false;
    QTest::newRow("xlsx") << true;
}

// An export that fails or stops midway leaves an existing file as it was and no new one.
void tst_TableExport::unfinishedOrFailedExportLeavesNoFile()
{
    QFETCH(bool, xlsx);
    QTemporaryDir dir;
    // Builds the writer for the current data row behind the common TableWriter interface.
    auto writerFor = [&](const QString& path) -> std::unique_ptr<TableWriter> {
        if (xlsx)
            return std::make_unique<XlsxTableWriter>(path, u"x"_s);
        return std::make_unique<CsvTableWriter>(path);
    };

    // The folder does not exist, so begin cannot create its file.
    const QString missing = dir.filePath(u"no-such-folder/list"_s);
    auto failing = writerFor(missing);
    QVERIFY(!failing->begin({{u"a"_s, TableExport::Kind::Text}}));
    QVERIFY(!failing->errorText().isEmpty());
    // The writer is destroyed before the check, so any clean-up it does on destruction has already
    // run.
    failing.reset();
    QVERIFY(!QFile::exists(missing));

    const QString existing = dir.filePath(u"old"_s);
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file is already at the target path and holds "old", so the test can tell whether it
        // gets overwritten.
        f.write("old");
    }
    auto stopped = writerFor(existing);
    QVERIFY(stopped->begin({{u"a"_s, TableExport::Kind::Number}}));
    QVERIFY(stopped->writeRow({1.5}));
    // The writer is destroyed after one row with no further call, which stands for an export
    // stopped partway.
    stopped.reset();
    QCOMPARE(readFile(existing), QByteArray("old"));
    // The folder holds only the original file, so no partial or temporary file was left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"old"_s});
}

void tst_TableExport::failureIsShown()
{
    // dialogs records each message the code under test shows, so the test can read the shown
    // messages and their kinds.
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const auto model = fixture();
    const QString path = dir.filePath(u"no-such-folder/list.xlsx"_s);
    // exportToFile reports the failure by returning false and also shows it as a message.
    QVERIFY(!exportToFile(*model, path, ExportFormat::Xlsx, u"x"_s));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Error);
    // The message starts with a fixed prefix followed by the path that failed.
    QVERIFY(dialogs.lastText().startsWith(u"ส่งออกข้อมูลไม่สำเร็จ: "_s + path));
}

void tst_TableExport::fileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("expected");
    // An invalid QDate means the name has no period part.
    const QDate none;
    // The parts are the title, then "from ถึง to" in dd-MM and Buddhist-era years, then the export
    // date in parentheses, then the extension for the format. For example, 2024-01-31 becomes
    // 31-01-2567.
    QTest::newRow("report with its period")
        << u"รายงานยอดขาย"_s << QDate(2024, 1, 1) << QDate(2024, 1, 31) << true
        << u"รายงานยอดขาย 01-01-2567 ถึง 31-01-2567 (05-02-2567).csv"_s;
    QTest::newRow("register") << u"ทะเบียนลูกค้า"_s << none << none << false
                              << u"ทะเบียนลูกค้า (05-02-2567).xlsx"_s;
    // Each of '/', ':', '"' and '?' becomes '-' and the space is kept: "ซื้อ/ขาย: \"สรุป\"?"
    // becomes "ซื้อ-ขาย- -สรุป--".
    QTest::newRow("characters a file name cannot hold")
        << u"ซื้อ/ขาย: \"สรุป\"?"_s << none << none << true << u"ซื้อ-ขาย- -สรุป-- (05-02-2567).csv"_s;
}

void tst_TableExport::fileName()
{
    QFETCH(QString, title);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, csv);
    QFETCH(QString, expected);
    // The export date is fixed at 2024-02-05, which shows as "(05-02-2567)", so the expected names
    // do not depend on today's date.
    QCOMPARE(exportFileName({title, from, to}, QDate(2024, 2, 5),
                            csv ? ExportFormat::Csv : ExportFormat::Xlsx),
             expected);
}

// A click on a heading sorts by the stored values (amounts as numbers, dates as dates, where
// their texts would sort the other way); the filter box keeps rows with the text in any column;
// rows map back to the model, and an export writes the rows as shown.
void tst_TableExport::gridSortsByValueFiltersAndExportsWhatItShows()
{
    const auto model = fixture();
    QWidget window;
    QTableView* grid = newGrid(u"resultGrid"_s, model.get(), &window);
    // The list bar holds the filter box and the export button, and names both after the grid's
    // object name. The lambda supplies the export title.
    QWidget* bar = newListBar(grid, [] { return ExportName{u"x"_s}; }, &window);
    auto* filter = bar->findChild<QLineEdit*>(u"resultGridFilter"_s);
    QVERIFY(filter);
    QVERIFY(bar->findChild<QToolButton*>(u"resultGridExport"_s));
    QAbstractItemModel* shown = grid->model();
    // The grid shows a model placed between it and the source model. Its rows are only mapped back
    // through sourceRow and shownRow.
    QVERIFY(shown != model.get());
    // Unsorted at first: the model's order.
    for (int r = 0; r < model->rowCount(); ++r)
        QCOMPARE(sourceRow(grid, r), r);

    QTest::keyClicks(filter, u"0"_s); // "1,234.50" and "1,000,000.00"; not the empty row
    // Two of the three rows match the "0" typed into the filter.
    QCOMPARE(shown->rowCount(), 2);

    QHeaderView* header = grid->horizontalHeader();
    window.resize(800, 400);
    // The window is shown so that the header has a real geometry for the clicks to hit.
    window.show();
    // Clicks the middle of the heading of the given column.
    auto clickHeading = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) +
                                     header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    clickHeading(1);
    QCOMPARE(header->sortIndicatorSection(), 1);
    // The test reads which order the first click chose instead of assuming one.
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    // By value, 1234.565 (model row 0) sorts before 1000000 (model row 1). As texts,
    // "1,000,000.00" would sort before "1,234.57".
    QCOMPARE(sourceRow(grid, 0), ascending ? 0 : 1); // 1234.565 before 1000000
    clickHeading(1);
    QCOMPARE(sourceRow(grid, 0), ascending ? 1 : 0);
    grid->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(sourceRow(grid, 0), 1); // 31/12/2566 before 05/01/2567
    // shownRow maps the other way: model row 0 is at grid row 1 once the rows are sorted by date.
    QCOMPARE(shownRow(grid, 0), 1);
    // Model row 2 is filtered out, so it has no grid row.
    QCOMPARE(shownRow(grid, 2), -1); // filtered out

    // Selection takes rows of the model.
    selectGridRow(grid, 0);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(sourceRow(grid, grid->currentIndex()), 0);
    selectGridRow(grid, 2);
    // Selecting a row that is filtered out clears the selection instead of picking another row.
    QVERIFY(!grid->selectionModel()->hasSelection());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"shown.csv"_s);
    // Exports the grid's own model, so the file holds the rows in shown order and filter.
    QVERIFY(exportToFile(*shown, path, ExportFormat::Csv, u"x"_s));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(readFile(path).mid(3)));
    // A header plus the two shown rows, in date order: the 2023 row first.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1).first(), u"ปุ๋ย"_s);
    QCOMPARE(rows.at(2).first(), u"ข้าวหอม, ถุงใหญ่"_s);

    filter->clear();
    // Clearing the filter brings the empty row back.
    QCOMPARE(shown->rowCount(), 3);
}

// A list still being read: rows appended later go into the sorted and filtered grid in place.
void tst_TableExport::rowsAppendedLaterTakeTheirPlace()
{
    const auto model = fixture();
    QWidget window;
    QTableView* grid = newGrid(u"resultGrid"_s, model.get(), &window);
    QLineEdit* filter = newFilterBox(grid, &window);
    // The filter and sort are set before the append, so the new rows must be placed by the model
    // between grid and source.
    filter->setText(u"0"_s);
    grid->sortByColumn(1, Qt::DescendingOrder);
    // The new rows become model rows 3 and 4. Row 3 shows 5000 as "5,000.00", which contains a
    // "0". None of row 4's texts contains "0".
    model->appendRows({{u"ใหม่"_s, 5000.0, QDate(2024, 2, 1), qlonglong(1), u""_s},
                       {u"ไม่ผ่านตัวกรอง"_s, 7.25, QVariant(), QVariant(), u""_s}});
    QCOMPARE(grid->model()->rowCount(), 3);
    // Amounts in descending order: 1000000 (row 1), then 5000 (row 3), then 1234.565 (row 0).
    QCOMPARE(sourceRow(grid, 0), 1);
    QCOMPARE(sourceRow(grid, 1), 3);
    QCOMPARE(sourceRow(grid, 2), 0);
    // Row 4 was appended but the filter leaves it out.
    QCOMPARE(shownRow(grid, 4), -1);
}

QTEST_MAIN(tst_TableExport)
#include "tst_tableexport.moc"
