#include "thaifonts.h"

#include <QFont>
#include <QStringList>

#include <mutex>

using namespace Qt::StringLiterals;

void installThaiFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // TLWG fonts: Kinnari is a serif face like EucrosiaUPC, Norasi a close second; Laksaman
        // (or Garuda) stands in for the sans-serif CordiaUPC.
        QFont::insertSubstitutions(u"EucrosiaUPC"_s, {u"Kinnari"_s, u"Norasi"_s, u"Garuda"_s});
        QFont::insertSubstitutions(u"CordiaUPC"_s, {u"Laksaman"_s, u"Garuda"_s, u"Norasi"_s});
    });
}
