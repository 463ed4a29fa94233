/*
 * Keeps one DataChanges object for the program and emits its changed signal on that object's
 * thread.
 */
#include "datachanges.h"

DataChanges& DataChanges::instance()
{
    static DataChanges* changes = new DataChanges;
    return *changes;
}

void DataChanges::notify(Kind kind)
{
    DataChanges& changes = instance();
    QMetaObject::invokeMethod(&changes, [&changes, kind] { Q_EMIT changes.changed(kind); },
                              Qt::AutoConnection);
}
