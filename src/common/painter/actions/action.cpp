/*
 * Maps the kinds of undo step to printable identifiers and gives Action its defaults: no merging
 * and every step valid. Print writes the identifier of mType, or nothing.
 */
#include "action.h"

#include <ostream>

char const* ActionType::GetIdentifier(int type)
{
  static char const* const kIdentifiers[] = {
    "ACTION_ADD_POINT",
    "ACTION_REMOVE_POINT",
    "ACTION_BRUSH_STROKE_BITMAP",
    "ACTION_BRUSH_STROKE_EDITABLE",
    "ACTION_CHANGE_LAYER_ORDER",
    "ACTION_CHANGE_POINT_TYPE",
    "ACTION_GROUP_CHANGE_POINT_TYPE",
    "ACTION_COLLAPSE_LAYER",
    "ACTION_DELETE_LAYER",
    "ACTION_DUPLICATE_LAYER",
    "ACTION_LAYER_PARAMETERS_CHANGE",
    "ACTION_MANIPULATE_BOUNDING_BOX",
    "ACTION_MOVE_POINTS",
    "ACTION_NEW_LAYER",
    "ACTION_REMOVE_LAYER",
    "ACTION_VECTOR_STROKE_PARAMETERS_CHANGE",
    "ACTION_CONVERT_LAYER_TO_BITMAP",
  };
  // Ties the table to the enum's last value, so a kind added without an identifier stops the
  // build.
  static_assert(sizeof(kIdentifiers) / sizeof(kIdentifiers[0]) == ACTION_CONVERT_LAYER_TO_BITMAP + 1,
                "one identifier per kind");
  // The range check also covers mType's default of -1, for which Print writes nothing.
  if (type < 0 || type > ACTION_CONVERT_LAYER_TO_BITMAP)
    return nullptr;
  return kIdentifiers[type];
}

Action::~Action() = default;

void Action::MergeWith(Action* /*pOther*/) {}

bool Action::IsMergableWith(Action* /*pOther*/)
{
  return false;
}

bool Action::IsValid()
{
  return true;
}

void Action::Print(std::ostream& os) const
{
  if (char const* identifier = ActionType::GetIdentifier(mType))
    os << identifier;
}
