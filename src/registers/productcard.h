#pragma once

#include "report/laidoutreport.h"

#include <QImage>
#include <QString>

// The catalog card of an animal or plant: one page, US Letter, portrait, with its picture at
// the top and its register data under it, between two horizontal rules.
struct ProductCardData
{
    QString code;
    QString name;
    QString sire;
    QString dam;
    QString birth; // as the product screen shows it (day/month/Christian-era year)
    QString age;   // in days; empty without a birth date
    QString characteristics;
    QString remarks;
    QImage picture; // a null picture prints nothing
};

namespace ProductCard {
// Element names of the values, for whoever reads the laid-out card: "code", "name", "sire",
// "dam", "birth", "age", "characteristics", "remarks"; the picture "picture"; the rules
// "ruleTop" and "ruleBottom".
LaidOutReport layOut(const ProductCardData& data);
} // namespace ProductCard
