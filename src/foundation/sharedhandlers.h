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

// Runs `operation` until it succeeds or its handler answers abort. True when it succeeded.
bool runWithHandler(RowOperation operation, const std::function<StoreError()>& attempt,
                    const Refresh& refresh = {});
