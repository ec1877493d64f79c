/*
 * Formats one timing line, ending in a newline, for the timing macro.
 */
#include "timer.h"

void WriteTimingLine(std::ostream& out, char const* file, char const* function, char const* label,
                     double seconds)
{
  out << file << ":" << function << "(): Timer " << label << " duration: " << seconds << '\n';
}
