#pragma once

class QObject;

// Runs the event loop until every row stream under `root` (a report screen, a list screen;
// nullptr: every window) has delivered its last rows and ended; false when one is still
// reading after 30 seconds.
// Tests call it after whatever starts a run (a button, Enter, a choice) before they look at
// the rows.
bool waitForStreams(const QObject* root = nullptr);
