#pragma once
// General helpers and the archive writes.

// Saves the back buffer into the screenshot folder.
void TakeScreenshot();
