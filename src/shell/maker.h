#pragma once

#include "programversion.h"

#include <QString>

// The maker's details: the credit line of the main window's caption, the title of the about
// window and the web address it links to, and the last entry of the Help menu.
// The web address comes from the build (AGRO_WEB_ADDRESS); when it is empty the about window
// shows no link and the Help menu's web entry is hidden.
namespace Maker {

inline QString name()
{
    return QStringLiteral("agroNEST");
}

inline QString telephone()
{
    return QString();
}

inline QString webAddress()
{
    return ProgramVersion::webAddress();
}

// Firm name and telephone number, as the caption shows them. The web address stays out of the
// title bar: it is shown, as a link, by the about window and the Help menu.
inline QString creditLine()
{
    QString line = name();
    if (!telephone().isEmpty())
        line += QStringLiteral("  โทร. ") + telephone();
    return line;
}

} // namespace Maker
