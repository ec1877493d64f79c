#include <dlfcn.h>

// Mesa's software driver keeps a few blocks for the life of the process and
// is unloaded before the leak check runs, which then cannot name the library
// that made them. Kept loaded, its frames carry its name and the suppression
// of system libraries applies; the check still sees every leak of ours.
namespace
{
void* const kDriver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}
