#pragma once

// Maps the Thai font names the screens and prints use ("EucrosiaUPC", "CordiaUPC") onto the
// installed Thai fonts. Needs the application object; safe to call many times: the program
// calls it at start-up, and the report painter and preview before they draw.
void installThaiFonts();
