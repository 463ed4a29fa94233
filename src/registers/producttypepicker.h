#pragma once

#include <QFrame>

class Database;
class QAbstractButton;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class RowTableModel;

// The type page of the product screen: every product type (t_animal) in a list, searched by
// code or by name; "ตกลง" hands the current type back.
class TypePicker final : public QFrame
{
    Q_OBJECT

public:
    explicit TypePicker(QWidget* parent = nullptr);

    // Reads the types afresh, sets the search to "by code" with `typed` as its text, and makes
    // current the type named `typed` (compared without regard to case), else the first type.
    // False when the types could not be read (reported).
    bool start(Database& db, const QString& typed);

    int rowCount() const;
    int currentRow() const;
    // The current type's name; empty when there is no type.
    QString currentName() const;

Q_SIGNALS:
    // "ตกลง" was pressed.
    void picked();

private:
    void setCurrentRow(int row);
    void search();
    void clicked(const QModelIndex& index);
    QString searchColumn() const;

    RowTableModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QAbstractButton* m_byCode = nullptr;
    QAbstractButton* m_byName = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_ok = nullptr;
};
