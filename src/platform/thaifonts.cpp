#include "thaifonts.h"

#include <QFont>
#include <QStringList>

using namespace Qt::StringLiterals;

void installThaiFonts()
{
    // TLWG fonts: Kinnari is a serif face like EucrosiaUPC, Norasi a close second; Garuda
    // stands in for the sans-serif CordiaUPC when Laksaman is absent.
    QFont::insertSubstitutions(u"EucrosiaUPC"_s, {u"Kinnari"_s, u"Norasi"_s, u"Garuda"_s});
    QFont::insertSubstitutions(u"CordiaUPC"_s, {u"Laksaman"_s, u"Garuda"_s, u"Norasi"_s});
}
