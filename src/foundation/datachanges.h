#pragma once

#include <QObject>

// Word, within the program, that something the farm's figures are made of was saved: a
// settled document (settled, or a settled document's line changed), a payment, a farm record.
// Screens that show figures (the home screen) read them again. Nothing is sent between
// programs: another workstation's change shows at the next reading.
class DataChanges final : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Settlement, Payment, FarmRecord };
    Q_ENUM(Kind)

    // The one instance, living on the thread that first asked for it (the window's).
    static DataChanges& instance();
    // Tells the listeners; from another thread the signal arrives on the instance's thread.
    static void notify(Kind kind);

Q_SIGNALS:
    void changed(DataChanges::Kind kind);

private:
    DataChanges() = default;
};
