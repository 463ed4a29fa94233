#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Every message box, question and input box of the program goes through this interface.
// The program installs a widget-based implementation at start-up; tests install a scripted one.
class Dialogs
{
public:
    enum class Kind { Plain, Information, Warning, Error, Confirmation };

    virtual ~Dialogs() = default;

    // A box with OK.
    virtual void message(Kind kind, const QString& text, const QString& title) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool question(Kind kind, const QString& text, const QString& title) = 0;
    // An input box; empty when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& label,
                                         const QString& value) = 0;
    // An input box whose text is not shown as typed (a password); empty when cancelled. By
    // default an ordinary input box.
    virtual std::optional<QString> secret(const QString& title, const QString& label)
    {
        return input(title, label, QString());
    }

    enum class FileUse { Save, Open };
    // A file chosen to save to or to open, `suggested` offered first and `filter` limiting the
    // list ("ฐานข้อมูล (*.ABS)"); empty when cancelled. Without windows: cancelled.
    virtual std::optional<QString> chooseFile(FileUse use, const QString& title,
                                              const QString& suggested, const QString& filter)
    {
        Q_UNUSED(use);
        Q_UNUSED(title);
        Q_UNUSED(suggested);
        Q_UNUSED(filter);
        return std::nullopt;
    }

    // The implementation in use; a quiet one that answers No until one is installed.
    static Dialogs& instance();
    // Installs `dialogs` (not owned); nullptr restores the quiet default.
    static void install(Dialogs* dialogs);

    // The application's title, used by every box that has no title of its own.
    static QString applicationTitle();
};

// Shorthands for the common boxes, titled with the application's title.
namespace Ask {
void information(const QString& text);
void warning(const QString& text);
void error(const QString& text);
void plain(const QString& text);
bool yesNo(const QString& text, Dialogs::Kind kind = Dialogs::Kind::Confirmation);
} // namespace Ask
