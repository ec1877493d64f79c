/*
 * Checks, through a table of argument lists, how ApplyCommandLineSwitches walks its arguments:
 * which names reach the replay callback, whether Dbg's debug flag ends cleared, and whether a
 * replay switch lacking a name is written to the error stream. Each case sets the flag to true
 * before the call, and the flag's value from before the test is put back at the end.
 */
#include <sstream>

#include <QStringList>

#include <gtest/gtest.h>

#include "command_line_switches.h"
#include "dbg.h"

TEST(CommandLineSwitches, TableOfCommandLines)
{
  const QString prog = QStringLiteral("/opt/brenvik/bin/brenvik");
  struct Case
  {
    const char* name;
    QStringList args;
    // Names the callback must receive, in the order given.
    QStringList replays;
    bool debugAfter;
    // When true the error stream must hold the missing-name message; when false it must stay
    // empty.
    bool reported;
  };
  // An empty QString after -replay-mouse counts as missing, yet the walk still reaches a later
  // -disable-debug, which is why that case expects debug cleared as well as a report.
  const Case cases[] = {
    {"program only", {prog}, {}, true, false},
    {"a document name is no switch", {prog, QStringLiteral("/art/a.bva")}, {}, true, false},
    {"disable debug", {prog, QStringLiteral("-disable-debug")}, {}, false, false},
    {"the walk starts at the program path", {QStringLiteral("-disable-debug")}, {}, false, false},
    {"switches are case-sensitive",
     {prog, QStringLiteral("-Disable-Debug"), QStringLiteral("-REPLAY-MOUSE"), QStringLiteral("x")},
     {},
     true,
     false},
    {"replay", {prog, QStringLiteral("-replay-mouse"), QStringLiteral("rec.dat")}, {QStringLiteral("rec.dat")}, true, false},
    {"the name after the switch is taken whatever it is",
     {prog, QStringLiteral("-replay-mouse"), QStringLiteral("-disable-debug")},
     {QStringLiteral("-disable-debug")},
     true,
     false},
    {"the walk goes on after the name",
     {prog, QStringLiteral("-replay-mouse"), QStringLiteral("a.dat"), QStringLiteral("-disable-debug"),
      QStringLiteral("-replay-mouse"), QStringLiteral("b.dat")},
     {QStringLiteral("a.dat"), QStringLiteral("b.dat")},
     false,
     false},
    {"replay without a name is reported", {prog, QStringLiteral("-replay-mouse")}, {}, true, true},
    {"replay with an empty name is reported",
     {prog, QStringLiteral("-replay-mouse"), QString(), QStringLiteral("-disable-debug")},
     {},
     false,
     true},
    {"a missing name does not undo what came before",
     {prog, QStringLiteral("-disable-debug"), QStringLiteral("-replay-mouse")},
     {},
     false,
     true},
  };

  const bool debugBefore = Dbg::GetInstance().mDebug;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case, so a false flag can only come from this case's own switches.
    Dbg::GetInstance().mDebug = true;
    QStringList replays;
    std::ostringstream errors;
    ApplyCommandLineSwitches(c.args, [&replays](const QString& name) { replays << name; }, errors);
    EXPECT_EQ(replays, c.replays);
    EXPECT_EQ(Dbg::GetInstance().mDebug, c.debugAfter);
    if (c.reported)
      EXPECT_NE(errors.str().find("-replay-mouse needs the name of a pointer recording"), std::string::npos)
        << errors.str();
    else
      EXPECT_EQ(errors.str(), "");
  }
  // Puts back the flag so later tests see it as before.
  Dbg::GetInstance().mDebug = debugBefore;
}
