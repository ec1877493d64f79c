#include <cstdio>

// The window, the canvas and the painting loop are not built yet: for now the
// program only proves that the whole tree links.
int main()
{
  std::puts("Brenvik: the painting core is being built; the window does not open yet.");
  return 0;
}
