#pragma once

#include "registerscreen.h"

#include <QDate>
#include <QImage>

class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class RowTableModel;
class TypePicker;

// The product register: one kind of product at a time ("0" animals and plants, "1" feed and
// fertilizer, "2" other goods), with its picture, its quantity on hand and, for animals, its
// breeding data, age and catalog card.
//
// The kind is the shared state's productRegisterVariant when the window is created (the main window
// sets it just before); the window keeps it for its whole life: its title, its visible fields,
// its list and every row it saves.
//
// Beside the fields stands one panel that shows, by turns, the picture with its name, quantity
// on hand and age; the picture chooser; and the type picker.
class ProductRegister final : public RegisterScreen
{
    Q_OBJECT

public:
    explicit ProductRegister(QWidget* parent = nullptr);
    ProductRegister(const QString& kind, QWidget* parent = nullptr);
    ~ProductRegister() override;

    static RegisterDefinition registerDefinition(const QString& kind);
    // The window title of a kind; empty for a code that is no kind.
    static QString titleOf(const QString& kind);

    QString kind() const { return m_kind; }
    // The name of the picture shown, which the save writes (the name line may read otherwise).
    QString pictureName() const { return m_pictureName; }
    // The picture shown in the panel, unscaled.
    QImage shownPicture() const { return m_picture; }

    // The birth date as typed and shown: day/month/year with the Christian-era year in four
    // digits ("10/06/2025", "1/6/2025"). An empty text is no date; an invalid QDate for a text
    // that is not such a date.
    static bool parseBirth(const QString& text, QDate* date);
    static QString formatBirth(const QVariant& stored);
    // Age in days on `today`; empty without a birth date.
    static QString ageText(const QVariant& birth, const QDate& today);
    // The quantity on hand of a row, by its stock flag: "0" for products whose stock is not
    // counted, the product balance for counted ones (in its plain form), empty for any other
    // flag.
    static StoreResult<QString> quantityText(Database& db, const QString& code,
                                             const QString& cutStock);

public Q_SLOTS:
    void choosePicture();
    void usePicture();
    void cancelPicture();
    void pickType();
    void typePicked();
    void showCatalog();

protected:
    void showRow(int row) override;
    void clearForAdd() override;
    bool collectSaveValues(QVariantMap& params) override;
    QVariantMap listParameters() const override;
    void stateChanged(State previous) override;

private:
    QWidget* buildPicturePanel();
    QWidget* buildPicturePage();
    void setPicture(const QString& name);
    void candidateChosen(int row);
    void closePages();
    void setToolBarEnabled(bool enabled);

    QString m_kind;
    QString m_pictureName; // written by the save; the chooser changes it only when a file is used
    QString m_candidate;   // the file shown in the chooser's preview
    QImage m_picture;

    QStackedWidget* m_side = nullptr;
    QWidget* m_picturePanel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_pictureNameLabel = nullptr;
    QLabel* m_quantity = nullptr;
    QLabel* m_ageCaption = nullptr;
    QLabel* m_age = nullptr;

    QWidget* m_picturePage = nullptr;
    RowTableModel* m_pictureFiles = nullptr;
    QTableView* m_pictureList = nullptr;
    QLabel* m_preview = nullptr;

    TypePicker* m_typePicker = nullptr;
    QToolButton* m_pictureButton = nullptr;
    QToolButton* m_catalogButton = nullptr;
    QToolButton* m_typeButton = nullptr;
};
