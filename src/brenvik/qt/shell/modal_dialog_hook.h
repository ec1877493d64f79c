#pragma once

#include <functional>

class QDialog;

// The shell's modal dialogs run through ExecModal, so a test can answer them
// without a nested event loop: while a hook is installed, ExecModal hands the
// dialog (built, not shown) to the hook instead of running QDialog::exec and
// returns the dialog's result once the hook returns. The hook answers the way
// a user would (clicks a button, checks a box) or shows the dialog and
// returns, for dialogs that their owner closes later.
using ModalDialogHook = std::function<void(QDialog& dialog)>;

// Installs the hook (an empty function restores the modal loops) and returns
// the one it replaces. GUI thread only.
ModalDialogHook SetModalDialogHook(ModalDialogHook hook);

// A form's size is a guess made with one font: a larger font, or a longer
// text given at run time, needs more room. Grows the dialog (never shrinks
// it, never beyond its maximum) until its contents fit. Word-wrapped labels
// are the reason: a window's minimum size ignores the height their text
// takes at the window's width, so the toolkit alone would cut them.
void GrowToFitContents(QDialog& dialog);

// Shows the message boxes still waiting for a painting step, grows the
// dialog until its texts fit, then QDialog::exec, or the hook when one is
// installed.
int ExecModal(QDialog& dialog);
