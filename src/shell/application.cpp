#include "application.h"

#include "dialogs.h"
#include "keyboardpath.h"
#include "pictures.h"
#include "qtdialogs.h"
#include "thaifonts.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

using namespace Qt::StringLiterals;

void setUpApplication()
{
    QApplication::setApplicationName(Dialogs::applicationTitle());
    QApplication::setApplicationVersion(u"1.0"_s);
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
