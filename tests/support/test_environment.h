#pragma once

// Creates the home, XDG and runtime folders CTest names for the suite (Qt
// complains about a missing runtime folder) and picks the offscreen platform
// when none is set. Call before the application object is made.
void PrepareTestEnvironment();
