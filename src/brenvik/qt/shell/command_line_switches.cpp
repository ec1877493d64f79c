/*
 * Scans the argument list once for two switches; every other entry, the program path included, is
 * skipped.
 */
#include "command_line_switches.h"

#include "dbg.h"

void ApplyCommandLineSwitches(const QStringList& args, const std::function<void(const QString&)>& replayMouse,
                              std::ostream& errors)
{
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QLatin1String("-replay-mouse")) {
      // The next entry is the recording, whatever it looks like.
      const QString name = i + 1 < args.size() ? args.at(++i) : QString();
      // The name is consumed with ++i so it is never read as a switch; at the end of the list it
      // is empty and gets reported.
      if (name.isEmpty())
        errors << "-replay-mouse needs the name of a pointer recording after it; nothing is replayed.\n";
      else if (replayMouse)
        replayMouse(name);
    } else if (arg == QLatin1String("-disable-debug")) {
      Dbg::GetInstance().mDebug = false;
    }
  }
}
