#include "application.h"

#include "dialogs.h"
#include "keyboardpath.h"
#include "pictures.h"
#include "programversion.h"
#include "qtdialogs.h"
#include "thaifonts.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

using namespace Qt::StringLiterals;

QString applicationName()
{
    return u"agroNEST"_s;
}

void setUpApplication()
{
    // Name and version as `agronest --version` prints them: "agroNEST 1.0".
    QApplication::setApplicationName(applicationName());
    QApplication::setApplicationVersion(ProgramVersion::text());
    installThaiFonts();
    installKeyboardPath();
    QtDialogs::installThaiTexts();

    // Thai captions need a face with Thai letters; Loma is the TLWG face made for screens.
    QFont font = QApplication::font();
    font.setFamilies({u"Loma"_s, u"Garuda"_s, font.family()});
    if (font.pointSizeF() < 10)
        font.setPointSizeF(10); // Thai vowels and tone marks need the height
    QApplication::setFont(font);

    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(Pictures::emblem(size));
    QApplication::setWindowIcon(icon);
}
