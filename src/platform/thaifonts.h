#pragma once

// Maps the Thai font names the screens and prints use ("EucrosiaUPC", "CordiaUPC") onto the
// installed Thai fonts. Call once after the application object exists.
void installThaiFonts();
