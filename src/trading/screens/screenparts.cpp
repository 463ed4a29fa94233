/*
 * Builds buttons and line edits with object names set, and buttons that are never auto-default.
 */
#include "screenparts.h"

#include <QLineEdit>
#include <QPushButton>

QPushButton* newButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* newLineEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}
