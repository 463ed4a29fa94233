#pragma once

#include "storeerror.h"

#include <functional>

// The three shared handlers for a failed delete, edit or post of a row on the objects that carry
// them (settings, the vaccine, disease and product-type registers, the trading lines and the
// numbering row). Each shows its fixed message and answers whether to try the operation again.
enum class HandlerAction { Abort, Retry };
enum class RowOperation { Delete, Edit, Post };

using Refresh = std::function<void()>;

HandlerAction deleteErrorHandler(const StoreError& error, const Refresh& refresh);
HandlerAction editErrorHandler(const StoreError& error, const Refresh& refresh);
HandlerAction postErrorHandler(const StoreError& error, const Refresh& refresh);
HandlerAction handleRowError(RowOperation operation, const StoreError& error,
                             const Refresh& refresh);

// A connection lost in the middle of an operation is not the handlers' business: they answer
// abort without a box, and the caller, which knows its unit of work, offers to run it again
// (retryAfterLoss).
//
// Runs `operation` until it succeeds or its handler answers abort. True when it succeeded.
bool runWithHandler(RowOperation operation, const std::function<StoreError()>& attempt,
                    const Refresh& refresh = {});

// After a unit of work failed with `error`: a lost connection asks whether to run the unit again
// (its connection is opened anew), and the answer is returned; any other error is left to the
// caller (false, nothing shown).
bool retryAfterLoss(const StoreError& error);

// Runs the unit of work `unit` until it succeeds; a lost connection asks whether to run it again
// (retryAfterLoss), any other failure goes to the application-wide error report. True when it
// succeeded.
bool runUnit(const std::function<StoreError()>& unit);
