#pragma once

#include <unordered_map>
#include <vector>

class Parameter;
class QSlider;
class QSpinBox;
class QWidget;

// Two-way map between the widgets of a panel and the parameters they edit.
// Owns neither side; both must outlive their entries or be removed with Clear.
class ParametersPtrMap
{
public:
  ParametersPtrMap() = default;
  ~ParametersPtrMap();

  ParametersPtrMap(const ParametersPtrMap&) = delete;
  ParametersPtrMap& operator=(const ParametersPtrMap&) = delete;

  // The widget now edits p. A widget bound before keeps its old pair in the
  // parameter-to-widgets direction; panels Clear before binding anew.
  void Bind(QWidget* widget, Parameter* p);
  // Like Bind, but first drops the widget from the parameter it was bound to.
  void Rebind(QWidget* widget, Parameter* p);
  // The parameter bound to the widget; null for a widget never bound.
  Parameter* Get(QWidget* widget) const;
  // Every widget bound to p, in no particular order.
  std::vector<QWidget*> GetWidgets(Parameter* p) const;
  void Clear();

  // A widget position to the bound parameter: mapped from the input onto the
  // output range and clamped, then ProcessOnChange. The int form rounds half
  // away from zero. Throw std::runtime_error for an unbound widget or a
  // parameter of another type.
  void SetFloatFromWidget(QWidget* widget, float w);
  void SetIntFromWidget(QWidget* widget, int w);
  void SetBoolFromWidget(QWidget* widget, bool b);
  // What a panel calls when a bound slider or spin box reports a position:
  // int and float parameters as above; any other type throws.
  void SetValueFromWidget(QWidget* widget, int w);

private:
  std::unordered_map<QWidget*, Parameter*> mWidgetToParameter;
  std::unordered_multimap<Parameter*, QWidget*> mParameterToWidgets;
};

// Binds a slider and spin box pair (either may be null) to an int or float
// parameter shown over the display range inMin..inMax, which becomes the
// parameter's input range. The pair follows every change the parameter
// announces on the GUI thread; positions the user sets reach the parameter
// through ParametersPtrMap::SetValueFromWidget. With a map, both widgets are
// bound to p in it. Throws std::runtime_error, changing nothing, for a
// parameter of another type.
void setup_slider_spinbox_param(QSlider* slider, QSpinBox* box, Parameter* p, int inMin, int inMax,
                                ParametersPtrMap* map);
