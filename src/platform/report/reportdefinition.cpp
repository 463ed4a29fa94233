/*
 * Holds the report model and the helpers that read and format row values. reportRows turns SQL
 * records into name-to-value rows, and reportField reads a value from them. reportValueText
 * formats a value with an optional number mask. ReportElement and ReportBand are built through
 * chained setters that only store settings. ReportDefinition owns bands in deques, so references
 * handed out stay valid, and it offers look-ups and per-print switches by name or tag that act on
 * those stored bands before layOut.
 */
#include "report/reportdefinition.h"

#include "numbermask.h"
#include "thaitext.h"

#include <QLocale>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

QVariant reportField(const ReportRow& row, const QString& field)
{
    // An exact name is tried first. Only then are all keys scanned without regard to case, and the
    // first key that matches in iteration order wins. A field that is not there gives an invalid
    // QVariant, which reportValueText prints as empty.
    const auto exact = row.constFind(field);
    if (exact != row.constEnd())
        return exact.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

ReportRows reportRows(const QList<QSqlRecord>& records)
{
    ReportRows rows;
    rows.reserve(records.size());
    for (const QSqlRecord& record : records) {
        ReportRow row;
        // Each column's name becomes the row key, so reportField can later find it by that name.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
    }
    return rows;
}

QString reportValueText(const QVariant& value, const QString& mask)
{
    // Both an invalid and a null variant (for example SQL NULL) print as nothing, mask or not.
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool dateOrTime =
        type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
    // Dates and times ignore the mask and always take their own formatting below.
    if (!mask.isEmpty() && !dateOrTime) {
        bool ok = false;
        double number = 0;
        if (type == QMetaType::QString) {
            // Text is trimmed before parsing: " 12.5 " formats as the number 12.5, a blank string
            // prints empty, and text that does not parse prints unchanged.
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            number = text.toDouble(&ok);
        } else {
            number = value.toDouble(&ok);
        }
        return ok ? FormatMask(number, mask) : value.toString();
    }
    switch (type) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? FormatThaiDate(date) : QString();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isValid() ? time.toString(u"HH:mm:ss"_s) : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // The date and time halves are formatted through this same function and joined by one
        // space, with the time as HH:mm:ss.
        return when.isValid() ? reportValueText(when.date()) + u' ' + reportValueText(when.time())
                              : QString();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip form in fixed notation: 2.0 prints "2" and 0.1 prints "0.1", never
        // in exponent form.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

QFont ReportFont::toQFont() const
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(italic);
    // Printed pages should not depend on the screen's hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// ---- ReportElement

ReportElement::ReportElement(Kind kind, const QString& name) : m_kind(kind), m_name(name) {}

ReportElement& ReportElement::setText(const QString& text)
{
    // Each source setter only switches m_source and its own member. Values set by earlier calls
    // stay stored but are ignored, so the last call decides what prints.
    m_source = Source::Static;
    m_text = text;
    return *this;
}

ReportElement& ReportElement::setField(const QString& field)
{
    m_source = Source::Field;
    m_field = field;
    return *this;
}

ReportElement& ReportElement::setExpression(ReportValueFn expression)
{
    m_source = Source::Expression;
    m_expression = std::move(expression);
    return *this;
}

ReportElement& ReportElement::setSystem(ReportSystemField field)
{
    m_source = Source::System;
    m_system = field;
    return *this;
}

ReportElement& ReportElement::setSum(const QString& field, ReportSumScope scope)
{
    return setSum([field](const ReportRow& row) { return reportField(row, field).toDouble(); },
                  scope);
}

ReportElement& ReportElement::setSum(ReportNumberFn value, ReportSumScope scope)
{
    m_source = Source::Sum;
    m_sumValue = std::move(value);
    m_sumScope = scope;
    return *this;
}

ReportElement& ReportElement::setMask(const QString& mask)
{
    m_mask = mask;
    return *this;
}

ReportElement& ReportElement::setFont(const ReportFont& font)
{
    m_font = font;
    return *this;
}

ReportElement& ReportElement::setAlignment(Qt::Alignment alignment)
{
    // Only an axis left unset gets a default: AlignRight becomes AlignRight | AlignVCenter, and
    // AlignBottom becomes AlignBottom | AlignLeft.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    m_alignment = alignment;
    return *this;
}

ReportElement& ReportElement::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    return *this;
}

ReportElement& ReportElement::setPrefix(const QString& prefix)
{
    m_prefix = prefix;
    return *this;
}

ReportElement& ReportElement::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    return *this;
}

ReportElement& ReportElement::setRect(const QRectF& rectMm)
{
    m_rect = rectMm;
    return *this;
}

ReportElement& ReportElement::setLine(const QLineF& lineMm)
{
    m_line = lineMm;
    return *this;
}

ReportElement& ReportElement::setPenWidth(double mm)
{
    m_penWidth = mm;
    return *this;
}

ReportElement& ReportElement::setImage(const QImage& image, bool keepAspect)
{
    m_image = image;
    m_keepAspect = keepAspect;
    return *this;
}

ReportElement& ReportElement::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportElement& ReportElement::setVisibleWhen(ReportRowPredicate predicate)
{
    m_visibleWhen = std::move(predicate);
    return *this;
}

ReportElement& ReportElement::setTag(const QString& tag)
{
    m_tag = tag;
    return *this;
}

// ---- ReportBand

ReportBand::ReportBand(ReportBandKind kind, const QString& name, double heightMm,
                       const QString& group)
    : m_kind(kind), m_name(name), m_group(group), m_height(heightMm)
{
}

ReportBand& ReportBand::setHeight(double mm)
{
    m_height = mm;
    return *this;
}

ReportBand& ReportBand::setHeightFor(ReportHeightFn height)
{
    m_heightFor = std::move(height);
    return *this;
}

ReportBand& ReportBand::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportBand& ReportBand::setPrintWhen(ReportRowPredicate predicate)
{
    m_printWhen = std::move(predicate);
    return *this;
}

ReportElement& ReportBand::add(ReportElement element)
{
    // The elements are kept in a deque, so pushing to the back leaves earlier references valid, as
    // the header promises.
    m_elements.push_back(std::move(element));
    return m_elements.back();
}

ReportElement& ReportBand::addText(const QString& name, const QRectF& rectMm, const QString& text)
{
    return add(ReportElement(ReportElement::Kind::Text, name)).setRect(rectMm).setText(text);
}

ReportElement& ReportBand::addField(const QString& name, const QRectF& rectMm,
                                    const QString& field)
{
    return add(ReportElement(ReportElement::Kind::Text, name)).setRect(rectMm).setField(field);
}

ReportElement& ReportBand::addSystem(const QString& name, const QRectF& rectMm,
                                     ReportSystemField field)
{
    return add(ReportElement(ReportElement::Kind::Text, name)).setRect(rectMm).setSystem(field);
}

ReportElement& ReportBand::addSum(const QString& name, const QRectF& rectMm,
                                  const QString& field, ReportSumScope scope)
{
    return add(ReportElement(ReportElement::Kind::Text, name))
        .setRect(rectMm)
        .setSum(field, scope);
}

ReportElement& ReportBand::addLine(const QString& name, const QLineF& lineMm, double penMm)
{
    return add(ReportElement(ReportElement::Kind::Line, name)).setLine(lineMm).setPenWidth(penMm);
}

ReportElement& ReportBand::addFrame(const QString& name, const QRectF& rectMm, double penMm)
{
    return add(ReportElement(ReportElement::Kind::Frame, name)).setRect(rectMm).setPenWidth(penMm);
}

ReportElement& ReportBand::addPicture(const QString& name, const QRectF& rectMm,
                                      const QImage& image)
{
    return add(ReportElement(ReportElement::Kind::Picture, name)).setRect(rectMm).setImage(image);
}

ReportElement& ReportBand::addQrCode(const QString& name, const QRectF& rectMm, const QString& text)
{
    // The QR text is stored with a static source; setField or setExpression can replace it
    // afterwards.
    return add(ReportElement(ReportElement::Kind::QrCode, name)).setRect(rectMm).setText(text);
}

ReportElement* ReportBand::element(const QString& name)
{
    // Returns the first element with that name in this band; later ones with the same name are
    // only reached through the definition's per-print switches.
    for (ReportElement& element : m_elements) {
        if (element.name() == name)
            return &element;
    }
    return nullptr;
}

// ---- ReportDefinition

ReportDefinition::ReportDefinition() : m_pageSize(QPageSize::Letter) {}

void ReportDefinition::setTitle(const QString& title)
{
    m_title = title;
}

void ReportDefinition::setPageSize(const QPageSize& size)
{
    m_pageSize = size;
}

void ReportDefinition::setPageSizeMm(const QSizeF& sizeMm)
{
    // The size is taken in millimetres as given, in portrait; the orientation still turns it.
    m_pageSize = QPageSize(sizeMm, QPageSize::Millimeter);
}

void ReportDefinition::setOrientation(QPageLayout::Orientation orientation)
{
    m_orientation = orientation;
}

void ReportDefinition::setMargins(const QMarginsF& marginsMm)
{
    // Each side is clamped on its own, so QMarginsF(-5, 10, 10, 10) becomes (0, 10, 10, 10).
    m_margins = QMarginsF(qMax(0.0, marginsMm.left()), qMax(0.0, marginsMm.top()),
                          qMax(0.0, marginsMm.right()), qMax(0.0, marginsMm.bottom()));
}

QSizeF ReportDefinition::paperSizeMm() const
{
    const QSizeF size = m_pageSize.size(QPageSize::Millimeter);
    // Landscape swaps the sides: Letter, about 215.9 × 279.4 mm, becomes about 279.4 × 215.9 mm.
    return m_orientation == QPageLayout::Landscape ? size.transposed() : size;
}

void ReportDefinition::setColumns(int count, double widthMm, double spacingMm)
{
    // Fewer than one column counts as one, and a negative width counts as 0, which means equal
    // shares. The spacing is kept as given, negative included.
    m_columns = qMax(1, count);
    m_columnWidth = qMax(0.0, widthMm);
    m_columnSpacing = spacingMm;
}

void ReportDefinition::setPrintDateTime(const QDateTime& when)
{
    m_printDateTime = when;
}

void ReportDefinition::addGroup(const QString& name, const QString& field)
{
    // The field name is copied into the key, which is read with the same
    // exact-then-case-insensitive look-up as field elements.
    addGroup(name, [field](const ReportRow& row) { return reportField(row, field); });
}

void ReportDefinition::addGroup(const QString& name, ReportValueFn key)
{
    m_groups.append(Group{name, std::move(key)});
}

ReportBand& ReportDefinition::addBand(ReportBandKind kind, const QString& name, double heightMm)
{
    // Bands other than group bands carry an empty group name.
    m_bands.emplace_back(kind, name, heightMm, QString());
    return m_bands.back();
}

ReportBand& ReportDefinition::addGroupHeader(const QString& group, const QString& name,
                                             double heightMm)
{
    m_bands.emplace_back(ReportBandKind::GroupHeader, name, heightMm, group);
    return m_bands.back();
}

ReportBand& ReportDefinition::addGroupFooter(const QString& group, const QString& name,
                                             double heightMm)
{
    m_bands.emplace_back(ReportBandKind::GroupFooter, name, heightMm, group);
    return m_bands.back();
}

// Returns the first band with the name, whereas setBandVisible switches every band that has it.
ReportBand* ReportDefinition::band(const QString& name)
{
    for (ReportBand& band : m_bands) {
        if (band.name() == name)
            return &band;
    }
    return nullptr;
}

ReportElement* ReportDefinition::element(const QString& name)
{
    // Bands are searched in the order they were added, and the first element with the name wins.
    for (ReportBand& band : m_bands) {
        if (ReportElement* element = band.element(name))
            return element;
    }
    return nullptr;
}

template<typename F>
bool ReportDefinition::forEachElement(const QString& name, F f)
{
    // Unlike element(), this visits every element with the name in every band, so duplicates are
    // all switched together.
    bool found = false;
    for (ReportBand& band : m_bands) {
        for (ReportElement& element : band.m_elements) {
            if (element.name() == name) {
                f(element);
                found = true;
            }
        }
    }
    return found;
}

bool ReportDefinition::setBandVisible(const QString& name, bool visible)
{
    bool found = false;
    for (ReportBand& band : m_bands) {
        if (band.name() == name) {
            band.setVisible(visible);
            found = true;
        }
    }
    return found;
}

bool ReportDefinition::setElementVisible(const QString& element, bool visible)
{
    return forEachElement(element, [visible](ReportElement& e) { e.setVisible(visible); });
}

bool ReportDefinition::setElementText(const QString& element, const QString& text)
{
    // Setting the text also switches a field, expression, system or sum element back to a static
    // source.
    return forEachElement(element, [&text](ReportElement& e) { e.setText(text); });
}

bool ReportDefinition::setTagVisible(const QString& tag, bool visible)
{
    bool found = false;
    for (ReportBand& band : m_bands) {
        for (ReportElement& element : band.m_elements) {
            // An empty tag matches nothing, so calling this with an empty tag never switches the
            // untagged elements.
            if (!tag.isEmpty() && element.tag() == tag) {
                element.setVisible(visible);
                found = true;
            }
        }
    }
    return found;
}
