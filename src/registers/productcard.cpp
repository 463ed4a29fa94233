/*
 * Lays out the one-page catalog card from a ProductCardData. A ReportDefinition gets one Detail
 * band holding the centred picture, a top rule, seven caption and field rows, a word-wrapped
 * remarks box and a bottom rule. A single ReportRow carries the values under the field names that
 * band uses. Every position comes from the constants below, so changing one height moves
 * everything under it.
 */
#include "productcard.h"

#include "report/reportdefinition.h"

using namespace Qt::StringLiterals;

namespace {

// The captions of the card, in print order.
namespace Caption {
const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString sire = u"พ่อพันธุ์"_s;
const QString dam = u"แม่พันธุ์"_s;
const QString birth = u"ว.ด.ป เกิด"_s;
const QString age = u"อายุ / วัน"_s;
const QString characteristics = u"ลักษณะ"_s;
const QString remarks = u"หมายเหตุ"_s;
} // namespace Caption

const QString kThai = u"EucrosiaUPC"_s;
const ReportFont kLabelFont{kThai, 16, true};
const ReportFont kValueFont{kThai, 16};

constexpr double kMargin = 15;
// The width inside the margins of a Letter page 215.9 wide: 215.9 - 2 × 15 = 185.9.
constexpr double kWidth = 215.9 - 2 * kMargin;
constexpr double kPictureWidth = 110;
constexpr double kPictureHeight = 82.5; // 4:3, the shape of the stand-by picture
constexpr double kRuleTop = kPictureHeight + 5;
constexpr double kFirstRow = kRuleTop + 4;
constexpr double kRow = 9;
constexpr double kLabelWidth = 38;
constexpr double kValueLeft = kLabelWidth + 2;
constexpr double kRemarksHeight = 60;

} // namespace

namespace ProductCard {

LaidOutReport layOut(const ProductCardData& data)
{
    ReportDefinition def;
    def.setTitle(u"Catalog"_s);
    def.setPageSize(QPageSize(QPageSize::Letter));
    def.setOrientation(QPageLayout::Portrait);
    def.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));

    // Each entry is an element name, a caption and a field name. Each field name has its value
    // under the same key in the ReportRow below.
    const struct {
        const char16_t* element;
        const QString& caption;
        const char16_t* field;
    } rows[] = {
        {u"code", Caption::code, u"CODE"},
        {u"name", Caption::name, u"NAME"},
        {u"sire", Caption::sire, u"SIRE"},
        {u"dam", Caption::dam, u"DAM"},
        {u"birth", Caption::birth, u"BIRTH"},
        {u"age", Caption::age, u"AGE"},
        {u"characteristics", Caption::characteristics, u"CHARACTERISTICS"},
    };
    // With seven rows: 91.5 + 9 × 7 = 154.5. The bottom rule then falls at 154.5 + 60 + 3 = 217.5,
    // and the band is 219.5 high, so the rule stays inside it.
    const double remarksTop = kFirstRow + kRow * std::size(rows);
    const double ruleBottom = remarksTop + kRemarksHeight + 3;

    ReportBand& card = def.addBand(ReportBandKind::Detail, u"card"_s, ruleBottom + 2);
    // The picture is centred across the width: (185.9 - 110) / 2 = 37.95 from the left.
    card.addPicture(u"picture"_s,
                    {(kWidth - kPictureWidth) / 2, 0, kPictureWidth, kPictureHeight},
                    data.picture);
    card.addLine(u"ruleTop"_s, {0, kRuleTop, kWidth, kRuleTop}, 0.4);

    double y = kFirstRow;
    for (const auto& r : rows) {
        const QString element = QString::fromUtf16(r.element);
        // A caption element is named after its row plus "Label", as in "codeLabel". The value sits
        // beside it, from kValueLeft to the right edge.
        card.addText(element + u"Label"_s, {0, y, kLabelWidth, kRow}, r.caption)
            .setFont(kLabelFont);
        card.addField(element, {kValueLeft, y, kWidth - kValueLeft, kRow},
                      QString::fromUtf16(r.field))
            .setFont(kValueFont);
        y += kRow;
    }
    card.addText(u"remarksLabel"_s, {0, remarksTop, kLabelWidth, kRow}, Caption::remarks)
        .setFont(kLabelFont)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Remarks get a box 60 high, aligned to the top and word-wrapped, so several lines of notes
    // fit in it.
    card.addField(u"remarks"_s, {kValueLeft, remarksTop, kWidth - kValueLeft, kRemarksHeight},
                  u"REMARKS"_s)
        .setFont(kValueFont)
        .setWordWrap(true)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    card.addLine(u"ruleBottom"_s, {0, ruleBottom, kWidth, ruleBottom}, 0.4);

    // Every value is text as the screen shows it, so that the engine prints it unchanged.
    const ReportRow row{
        {u"CODE"_s, data.code},   {u"NAME"_s, data.name},   {u"SIRE"_s, data.sire},
        {u"DAM"_s, data.dam},     {u"BIRTH"_s, data.birth}, {u"AGE"_s, data.age},
        {u"CHARACTERISTICS"_s, data.characteristics},       {u"REMARKS"_s, data.remarks},
    };
    // One row, so the Detail band is laid out once.
    return def.layOut({row});
}

} // namespace ProductCard
