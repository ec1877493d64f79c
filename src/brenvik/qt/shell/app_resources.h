#pragma once

// Registers every compiled-in resource file of the application. The
// application is a static library, so the linker would drop the resource
// data unless something refers to it; every user of a resource calls this
// first. Cheap and safe to call again.
void InitAppResources();
