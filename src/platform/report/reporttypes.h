#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QSqlRecord;

// Basic types of the banded report engine: the rows a report prints, units, fonts and the
// kinds of bands and fields. All lengths of the engine are millimetres.

// One data row: field name -> value. A report screen runs its query and hands the rows over.
using ReportRow = QVariantMap;
using ReportRows = QList<ReportRow>;

// The rows a report lays out, handed over one at a time: a list of rows held as maps, or a list
// model's rows, each made into a map only while the layout needs it (so that a long list is
// not copied whole to be printed).
class ReportRowSource
{
public:
    virtual ~ReportRowSource() = default;
    virtual int count() const = 0;
    // The row `index` (0 <= index < count()).
    virtual ReportRow row(int index) const = 0;
};

// Rows held as maps.
class ReportRowList final : public ReportRowSource
{
public:
    explicit ReportRowList(const ReportRows& rows) : m_rows(rows) {}
    int count() const override { return int(m_rows.size()); }
    ReportRow row(int index) const override { return m_rows.at(index); }

private:
    const ReportRows& m_rows;
};

// The value of `field` in `row`: the exact name first, then the name ignoring case (drivers
// differ in the case they give column names). Invalid when the row has no such field.
QVariant reportField(const ReportRow& row, const QString& field);

// The rows of a select's records, one field per column.
ReportRows reportRows(const QList<QSqlRecord>& records);

// How a value prints, and shows in a report's grid: a date dd/mm/yyyy in the Buddhist Era, a
// time hh:mm:ss (a date and time both, a blank between), a number by `mask` when there is one (text that reads
// as a number too) and else in its shortest form, anything else as it is; nothing for an
// empty or null value.
QString reportValueText(const QVariant& value, const QString& mask = QString());

// Layout designs give some sizes in screen pixels of 1/96 inch (22 px = 5.8 mm).
constexpr double kMmPerInch = 25.4;
constexpr double pxToMm(double px) { return px * kMmPerInch / 96.0; }
constexpr double mmToPx(double mm) { return mm * 96.0 / kMmPerInch; }
constexpr double inchToMm(double inch) { return inch * kMmPerInch; }
constexpr double ptToMm(double pt) { return pt * kMmPerInch / 72.0; }

// One screen pixel: the default width of lines and frames.
constexpr double kDefaultPenMm = kMmPerInch / 96.0;

// A font as a layout names it. "EucrosiaUPC" and "CordiaUPC" resolve to installed Thai fonts
// through installThaiFonts() (thaifonts.h).
struct ReportFont
{
    QString family = QStringLiteral("EucrosiaUPC");
    double pointSize = 14;
    bool bold = false;
    bool underline = false;
    bool italic = false;

    QFont toQFont() const;
    bool operator==(const ReportFont&) const = default;
};

enum class ReportBandKind {
    PageHeader,   // top of every page
    ColumnHeader, // under the page header on every page
    GroupHeader,  // before the first row of each group
    Detail,       // once per row
    GroupFooter,  // after the last row of each group
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page, the last included
};

// Values the engine supplies itself.
enum class ReportSystemField {
    PageNumber,    // 1, 2, ...
    PageCount,     // number of pages of the whole report
    PrintDate,     // dd/mm/yyyy in the Buddhist Era
    PrintTime,     // hh:mm:ss
    PrintDateTime, // date and time as above, separated by a space
    RowNumber,     // 1-based number of the current row in the report
};

// Which rows a sum adds up.
enum class ReportSumScope {
    Auto,    // by band: group bands Group, detail Running, summary Report, page bands Page
    Group,   // the rows of the current group (the band's own group, else the innermost one)
    Page,    // the rows printed on the current page
    Report,  // every row of the report
    Running, // the rows from the first up to the current one
};

using ReportValueFn = std::function<QVariant(const ReportRow&)>;
using ReportNumberFn = std::function<double(const ReportRow&)>;
using ReportRowPredicate = std::function<bool(const ReportRow&)>;
using ReportHeightFn = std::function<double(const ReportRow&)>; // millimetres
