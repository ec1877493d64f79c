#pragma once

#include <functional>
#include <ostream>

#include <QString>
#include <QStringList>

// The switches of the command line, walked from the first entry (the program
// path included), compared case-sensitively; anything else is ignored:
//   -replay-mouse <file>   replays the pointer recording in the file
//                          (replayMouse is called with the name)
//   -disable-debug         clears the debug flag
// "-replay-mouse" with no name (or an empty one) after it is reported on `errors`; the start
// goes on. The main window's ParseArgs calls this.
void ApplyCommandLineSwitches(const QStringList& args, const std::function<void(const QString&)>& replayMouse,
                              std::ostream& errors);
