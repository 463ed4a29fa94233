#pragma once

#include "dialogs.h"

// The program's Dialogs: QMessageBox and QInputDialog over the active window.
class QtDialogs final : public Dialogs
{
public:
    void message(Kind kind, const QString& text, const QString& title) override;
    bool question(Kind kind, const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& value) override;
    std::optional<QString> secret(const QString& title, const QString& label) override;
    std::optional<QString> chooseFile(FileUse use, const QString& title, const QString& suggested,
                                      const QString& filter) override;

    // Gives Qt's own dialogs Thai texts: the standard buttons (OK, Yes, No, Cancel, Save,
    // Open...) of every box and button row, and the file dialog's labels, buttons and columns.
    // Installed once, after the application object exists. Also opens every file dialog at a
    // size that shows its side bar and the columns of its detail view whole.
    static void installThaiTexts();
};
