#pragma once

#include <iosfwd>

// The kinds of undo step; the identifiers are what Print writes.
struct ActionType
{
  enum Enum
  {
    ACTION_ADD_POINT = 0,
    ACTION_REMOVE_POINT = 1,
    ACTION_BRUSH_STROKE_BITMAP = 2,
    ACTION_BRUSH_STROKE_EDITABLE = 3,
    ACTION_CHANGE_LAYER_ORDER = 4,
    ACTION_CHANGE_POINT_TYPE = 5,
    ACTION_GROUP_CHANGE_POINT_TYPE = 6,
    ACTION_COLLAPSE_LAYER = 7,
    ACTION_DELETE_LAYER = 8,
    ACTION_DUPLICATE_LAYER = 9,
    ACTION_LAYER_PARAMETERS_CHANGE = 10,
    ACTION_MANIPULATE_BOUNDING_BOX = 11,
    ACTION_MOVE_POINTS = 12,
    ACTION_NEW_LAYER = 13,
    ACTION_REMOVE_LAYER = 14,  // no step has this kind
    ACTION_VECTOR_STROKE_PARAMETERS_CHANGE = 15,
    ACTION_CONVERT_LAYER_TO_BITMAP = 16
  };

  // "ACTION_ADD_POINT" ... "ACTION_CONVERT_LAYER_TO_BITMAP"; null for a value
  // outside 0 to 16.
  static char const* GetIdentifier(int type);
};

// One undoable edit of the document. A concrete step sets its kind, holds
// what it needs to go back and forth, and frees what it owns. Undo and redo
// never run the command again.
class Action
{
public:
  explicit Action(int type = -1) : mType(type) {}
  virtual ~Action();

  Action(Action const&) = delete;
  Action& operator=(Action const&) = delete;

  // Puts the document back as it was before the step.
  virtual void Undo() = 0;
  // Applies the step again.
  virtual void Redo() = 0;
  // Diagnostic hook the history calls after recording, undoing and redoing.
  virtual void PrintName() = 0;
  virtual int GetType() const = 0;
  // The id of the editable layer whose stroke the step changes (a parameter
  // change names its layer); -1 for stack and pixel steps.
  virtual int WorksOnLayerWithId() const = 0;
  // Folds a newer step of the same kind into this one.
  virtual void MergeWith(Action* pOther);
  // Whether a newer step of the same kind may be folded into this one.
  virtual bool IsMergableWith(Action* pOther);
  // Whether the step is worth recording.
  virtual bool IsValid();
  // The identifier of the kind; nothing for a kind outside the table.
  virtual void Print(std::ostream& os) const;

  int mType;
};

// Base of the steps that change an editable layer's stroke; undo and redo
// requests recognise them by it.
class ActionVector : public Action
{
public:
  using Action::Action;
};
