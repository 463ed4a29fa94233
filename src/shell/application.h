#pragma once

// Application-wide settings made once after the application object exists: the title, the
// Thai fonts and the windows' icon. The program and the screenshot tool share them.
void setUpApplication();
