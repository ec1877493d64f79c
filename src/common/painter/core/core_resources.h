#pragma once

// Registers the painting core's compiled-in icons (":/icons/..."). The core
// is a static library, so its resources are linked only when something asks
// for them; every user of a core icon calls this first. Cheap after the first
// call.
void InitCoreResources();
