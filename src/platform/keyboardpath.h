#pragma once

// What makes every screen usable by keys alone, for the whole application: Enter (or Return)
// presses a focused push or tool button, as Space does; a focused button shows its focus frame
// however the focus came to it; Alt alone reaches the menu bar. Installed once, after the
// application object exists.
void installKeyboardPath();
