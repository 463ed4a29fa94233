/*
 * Turns a failed delete, edit or post of a row into a choice to try again or give up, after
 * showing a message for the error's code. handleRowError sends the error to the handler for its
 * operation, and runWithHandler repeats the attempt while that handler answers Retry. On a deleted
 * or modified row, the delete handler refreshes and aborts but the edit handler refreshes and
 * retries. runUnit is the loop for whole units of work, where only a lost connection is offered
 * again.
 */
#include "sharedhandlers.h"

#include "dialogs.h"
#include "serverdialect.h"

using namespace Qt::StringLiterals;

namespace {

bool askRetry(const QString& text)
{
    // True when the user answers yes in a warning box; each locked-table or locked-record case
    // maps that answer to Retry.
    return Ask::yesNo(text, Dialogs::Kind::Warning);
}

void refreshRows(const Refresh& refresh)
{
    // An empty Refresh is allowed, since it is runWithHandler's default, and calling an empty
    // std::function would throw std::bad_function_call.
    if (refresh)
        refresh();
}

} // namespace

HandlerAction deleteErrorHandler(const StoreError& error, const Refresh& refresh)
{
    switch (error.code) {
    case StoreCode::TableLocked:
        return askRetry(u"Table locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s) ? HandlerAction::Retry
                                                                                 : HandlerAction::Abort;
    case StoreCode::RecordLocked:
        return askRetry(u"Record locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s)
                   ? HandlerAction::Retry
                   : HandlerAction::Abort;
    // The row is already gone, so another delete cannot succeed: the rows are read again and the
    // delete is given up.
    case StoreCode::DeletedOnDelete:
        Ask::warning(u"Record ที่ต้องการลบ ได้ถูกลบไปแล้วโดยผู้ใช้คนอื่น .ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน ."_s);
        refreshRows(refresh);
        return HandlerAction::Abort;
    case StoreCode::ModifiedOnDelete:
        Ask::warning(u"Record ที่จะลบถูกเปลี่ยนแปลง แก้ไข โดยผู้ใช้คนอื่น.  ลองอีกครั้ง ."_s);
        refreshRows(refresh);
        return HandlerAction::Abort;
    default:
        Ask::error(error.text);
        return HandlerAction::Abort;
    }
}

HandlerAction editErrorHandler(const StoreError& error, const Refresh& refresh)
{
    switch (error.code) {
    case StoreCode::TableLocked:
        return askRetry(u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s) ? HandlerAction::Retry
                                                                           : HandlerAction::Abort;
    case StoreCode::RecordLocked:
        return askRetry(u"Record locked ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s) ? HandlerAction::Retry
                                                                          : HandlerAction::Abort;
    // Unlike a delete, the edit is retried on the rows as read again; runWithHandler ends the loop
    // if the same conflict comes back.
    case StoreCode::DeletedOnEdit:
        Ask::warning(u"Record ถูกลบ โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s);
        refreshRows(refresh);
        return HandlerAction::Retry;
    case StoreCode::ModifiedOnEdit:
        Ask::warning(u"Record  modified โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s);
        refreshRows(refresh);
        return HandlerAction::Retry;
    default:
        Ask::error(error.text);
        return HandlerAction::Abort;
    }
}

// A post never reads rows again, so the refresh is ignored; a constraint failure aborts because
// the unchanged record would fail the same way.
HandlerAction postErrorHandler(const StoreError& error, const Refresh&)
{
    switch (error.code) {
    case StoreCode::Constraint:
        Ask::error(error.text + u". Please change the record to make the constraint satisfied "_s
                   + u"and re-post the record."_s);
        return HandlerAction::Abort;
    case StoreCode::TableLocked:
        return askRetry(u"The table is locked. Do you want to try to post this record again?"_s)
                   ? HandlerAction::Retry
                   : HandlerAction::Abort;
    default:
        Ask::error(error.text);
        return HandlerAction::Abort;
    }
}

HandlerAction handleRowError(RowOperation operation, const StoreError& error,
                             const Refresh& refresh)
{
    // Checked first, so no handler's default branch shows the error text in a box.
    if (error.isConnectionLost())
        return HandlerAction::Abort;
    switch (operation) {
    case RowOperation::Delete:
        return deleteErrorHandler(error, refresh);
    case RowOperation::Edit:
        return editErrorHandler(error, refresh);
    case RowOperation::Post:
        return postErrorHandler(error, refresh);
    }
    // Reached only when operation holds a value outside the three enumerators.
    return HandlerAction::Abort;
}

bool runWithHandler(RowOperation operation, const std::function<StoreError()>& attempt,
                    const Refresh& refresh)
{
    // Zero matches no conflict code, so the first conflict always reaches its handler. Example: an
    // edit fails with DeletedOnEdit, and the handler warns, refreshes and answers Retry. The next
    // attempt fails with DeletedOnEdit again, and the loop returns false without a second box.
    int previousCode = 0;
    for (;;) {
        const StoreError e = attempt();
        if (!e)
            return true;
        // A row that is still gone (or still changed) after the rows were read again cannot be
        // edited: answering retry to the same message again would never end.
        const bool rowConflict =
            e.code == StoreCode::DeletedOnEdit || e.code == StoreCode::ModifiedOnEdit;
        if (rowConflict && e.code == previousCode)
            return false;
        // Every code is recorded, so a conflict after a different error, such as TableLocked then
        // ModifiedOnEdit, still gets its handler once.
        previousCode = e.code;
        if (handleRowError(operation, e, refresh) == HandlerAction::Abort)
            return false;
    }
}

bool retryAfterLoss(const StoreError& error)
{
    return error.isConnectionLost()
           && Ask::yesNo(ServerDialect::lostRetryQuestion(error), Dialogs::Kind::Warning);
}

bool runUnit(const std::function<StoreError()>& unit)
{
    for (;;) {
        const StoreError e = unit();
        if (!e)
            return true;
        if (retryAfterLoss(e))
            continue;
        // A lost connection gets here only when the user declined to retry after seeing the
        // question, so it gets no second box.
        if (!e.isConnectionLost())
            reportError(e);
        return false;
    }
}
