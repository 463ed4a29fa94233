/*
 * Queries and a text dump over laid-out pages. The finders walk a page's items in printing order,
 * matching on the element name. dump writes one heading line and then one line per item of every
 * page, with millimetres at two decimals, so two layouts can be compared as text.
 */
#include "report/laidoutreport.h"

using namespace Qt::StringLiterals;

const LaidOutItem* LaidOutPage::find(const QString& element, int nth) const
{
    for (const LaidOutItem& item : items) {
        // nth counts down only on matching items, so 0 is the first match and 1 the second; a
        // negative nth never reaches zero and finds nothing.
        if (item.element == element && nth-- == 0)
            return &item;
    }
    return nullptr;
}

QList<const LaidOutItem*> LaidOutPage::findAll(const QString& element) const
{
    QList<const LaidOutItem*> found;
    for (const LaidOutItem& item : items) {
        if (item.element == element)
            found.append(&item);
    }
    return found;
}

QString LaidOutPage::text(const QString& element) const
{
    const LaidOutItem* item = find(element);
    return item ? item->text : QString();
}

QStringList LaidOutPage::texts(const QString& element) const
{
    QStringList found;
    for (const LaidOutItem& item : items) {
        if (item.element == element)
            found.append(item.text);
    }
    return found;
}

QPageLayout LaidOutReport::pageLayout() const
{
    // The margins are read as millimetres, the unit of the whole layout.
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

namespace {

QString mm(double value)
{
    // Fixed two decimals keep the dump lines stable: 12.3456 writes 12.35 and 5 writes 5.00.
    return QString::number(value, 'f', 2);
}

QString alignmentCode(Qt::Alignment alignment)
{
    // Right is checked before centre; any other alignment, justify included, writes L.
    if (alignment & Qt::AlignRight)
        return u"R"_s;
    if (alignment & Qt::AlignHCenter)
        return u"C"_s;
    return u"L"_s;
}

} // namespace

QString LaidOutReport::dump() const
{
    QString out;
    // All placeholders are filled in one arg call, so a % sign in the title is not taken for a
    // later placeholder.
    out += u"report \"%1\" paper %2 x %3 mm %4 margins %5 %6 %7 %8 pages %9\n"_s.arg(
        title, mm(paperSize.width()), mm(paperSize.height()),
        orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s,
        mm(margins.left()), mm(margins.top()), mm(margins.right()), mm(margins.bottom()),
        QString::number(pages.size()));
    for (const LaidOutPage& page : pages) {
        for (const LaidOutItem& item : page.items) {
            // Each line starts with the page number and band/element, naming where the item
            // printed.
            const QString where = QString::number(page.number) + u' ' + item.band + u'/'
                                  + item.element + u' ';
            switch (item.kind) {
            case LaidOutItem::Kind::Text:
                // Font, wrapping and pen width are not written, so a change to only these leaves
                // the dump as it was.
                out += where
                       + u"text %1 %2 %3 %4 %5 \"%6\"\n"_s.arg(
                           mm(item.rect.x()), mm(item.rect.y()), mm(item.rect.width()),
                           mm(item.rect.height()), alignmentCode(item.alignment), item.text);
                break;
            case LaidOutItem::Kind::Line:
                out += where
                       + u"line %1 %2 %3 %4\n"_s.arg(mm(item.line.x1()), mm(item.line.y1()),
                                                     mm(item.line.x2()), mm(item.line.y2()));
                break;
            case LaidOutItem::Kind::Frame:
            // Frames and pictures share one line form, differing only in the kind word; a
            // picture's image is not written.
            case LaidOutItem::Kind::Picture:
                out += where
                       + u"%1 %2 %3 %4 %5\n"_s.arg(
                           item.kind == LaidOutItem::Kind::Frame ? u"frame"_s : u"picture"_s,
                           mm(item.rect.x()), mm(item.rect.y()), mm(item.rect.width()),
                           mm(item.rect.height()));
                break;
            case LaidOutItem::Kind::QrCode:
                // A QR code line carries its encoded text but not its module squares.
                out += where
                       + u"qrcode %1 %2 %3 %4 \"%5\"\n"_s.arg(mm(item.rect.x()), mm(item.rect.y()),
                                                           mm(item.rect.width()),
                                                           mm(item.rect.height()), item.text);
                break;
            }
        }
    }
    return out;
}
