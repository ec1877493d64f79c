#pragma once

// While alive, the pointer shows the wait cursor over the whole program; a
// long save, open, export or resize runs inside one. Starting one lets the
// event loop repaint (user input left waiting), so the window is not left
// grey where a dialog closed just before the work and the cursor shows at
// once. Scopes nest; GUI thread only. Message boxes and modal dialogs shown
// meanwhile get the normal cursor (AskingCursor).
class BusyCursor
{
public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(BusyCursor const&) = delete;
  BusyCursor& operator=(BusyCursor const&) = delete;

  // Ends the scope early; the destructor then does nothing.
  void End();

private:
  bool mActive = false;
};

// While alive, a busy cursor (if any) gives way to the normal one: the user
// is asked something and must see a pointer to answer with.
class AskingCursor
{
public:
  AskingCursor();
  ~AskingCursor();
  AskingCursor(AskingCursor const&) = delete;
  AskingCursor& operator=(AskingCursor const&) = delete;

private:
  bool mActive = false;
};
