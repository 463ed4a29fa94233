#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The small parts the trading screens build alike.

// A push button with an object name (tests find it by it); Enter in a field never presses it.
QPushButton* newButton(const QString& objectName, const QString& text, QWidget* parent);
// A line edit with an object name.
QLineEdit* newLineEdit(const QString& objectName, QWidget* parent);
