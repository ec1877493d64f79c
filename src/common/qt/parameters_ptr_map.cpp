/*
 * Keeps a widget-to-parameter map and its reverse multimap side by side, and couples slider and
 * spin box pairs to int or float parameters. Setup stores the input range on the parameter,
 * announces it, couples the widgets, then registers a typed change callback that pushes each new
 * value back to the widgets. User edits come back through SetValueFromWidget, which picks the int
 * or float setter by the parameter's dynamic type; each setter maps the position to the output
 * range, stores it and runs the change callbacks.
 */
#include "parameters_ptr_map.h"

#include <cmath>
#include <stdexcept>

#include <QPointer>
#include <QSlider>
#include <QSpinBox>

#include "parameter.h"
#include "qt_helpers.h"
#include "slider_spinbox.h"

namespace {

// Rounded half away from zero.
int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }

// An unbound widget (null from Get) and a parameter of another type both fail the cast and end in
// the same exception, whose text names the type wanted.
template <typename P>
P* BoundAs(const ParametersPtrMap& map, QWidget* widget, const char* what)
{
  P* p = dynamic_cast<P*>(map.Get(widget));
  if (!p)
    throw std::runtime_error(std::string("ParametersPtrMap: the widget is not bound to ") + what + " parameter!");
  return p;
}

// Shows the parameter's value, as the nearest display position, on the pair.
// Widgets are only touched on the GUI thread, and widgets destroyed in the
// meantime are skipped.
template <typename P>
void ShowOnWidgets(P* p, const QPointer<QSlider>& slider, const QPointer<QSpinBox>& box)
{
  if (!IsGuiThread())
    return;
  // Slider and spin box get the same rounded position, so the two never show different values.
  const int position = RoundToInt(p->ToInput(static_cast<float>(p->mValue)));
  if (slider)
    slider->setValue(position);
  if (box)
    box->setValue(position);
}

template <typename P>
void SetupPair(QSlider* slider, QSpinBox* box, P* p, int inMin, int inMax, bool roundPosition)
{
  p->mInMin = static_cast<float>(inMin);
  p->mInMax = static_cast<float>(inMax);
  // Tell the listeners about the new range, whether or not the value moved.
  p->mOnChangeCallbacks.Process(p);
  p->mOnChangeCallbacksTyped.Process(p);

  const float input = p->ToInput(static_cast<float>(p->mValue));
  // Truncation for floats: an input of 7.8 couples the pair at 7, and the show call below then
  // moves it to 8 on the GUI thread.
  const int position = roundPosition ? RoundToInt(input) : static_cast<int>(input);
  ConnectSliderSpinbox(slider, box, inMin, inMax, position);

  // The callback stays registered on the parameter after the widgets may be gone; guarded pointers
  // let it skip a destroyed widget.
  const QPointer<QSlider> guardedSlider(slider);
  const QPointer<QSpinBox> guardedBox(box);
  auto show = [guardedSlider, guardedBox](P* changed) { ShowOnWidgets(changed, guardedSlider, guardedBox); };
  p->mOnChangeCallbacksTyped.Add(show);
  show(p);
}

} // namespace

ParametersPtrMap::~ParametersPtrMap() { Clear(); }

void ParametersPtrMap::Bind(QWidget* widget, Parameter* p)
{
  // Indexing overwrites the widget's earlier parameter, while emplace adds another pair to the
  // reverse multimap, so binding a widget twice lists it under both parameters.
  mWidgetToParameter[widget] = p;
  mParameterToWidgets.emplace(p, widget);
}

void ParametersPtrMap::Rebind(QWidget* widget, Parameter* p)
{
  const auto bound = mWidgetToParameter.find(widget);
  if (bound != mWidgetToParameter.end()) {
    // Only the widget's own pair under its old parameter is erased; other widgets sharing that
    // parameter stay listed.
    auto range = mParameterToWidgets.equal_range(bound->second);
    for (auto it = range.first; it != range.second;) {
      if (it->second == widget)
        it = mParameterToWidgets.erase(it);
      else
        ++it;
    }
  }
  Bind(widget, p);
}

Parameter* ParametersPtrMap::Get(QWidget* widget) const
{
  const auto it = mWidgetToParameter.find(widget);
  return it == mWidgetToParameter.end() ? nullptr : it->second;
}

std::vector<QWidget*> ParametersPtrMap::GetWidgets(Parameter* p) const
{
  std::vector<QWidget*> widgets;
  const auto range = mParameterToWidgets.equal_range(p);
  for (auto it = range.first; it != range.second; ++it)
    widgets.push_back(it->second);
  return widgets;
}

void ParametersPtrMap::Clear()
{
  mWidgetToParameter.clear();
  mParameterToWidgets.clear();
}

void ParametersPtrMap::SetFloatFromWidget(QWidget* widget, float w)
{
  ParameterFloat* p = BoundAs<ParameterFloat>(*this, widget, "a float");
  p->mValue = p->ToOutput(w);
  p->ProcessOnChange();
}

void ParametersPtrMap::SetIntFromWidget(QWidget* widget, int w)
{
  ParameterInt* p = BoundAs<ParameterInt>(*this, widget, "an int");
  // The mapped value is rounded half away from zero: an output of 2.5 stores 3, and -2.5 stores
  // -3.
  p->mValue = RoundToInt(p->ToOutput(static_cast<float>(w)));
  p->ProcessOnChange();
}

void ParametersPtrMap::SetBoolFromWidget(QWidget* widget, bool b)
{
  ParameterBool* p = BoundAs<ParameterBool>(*this, widget, "a bool");
  p->mValue = b;
  p->ProcessOnChange();
}

void ParametersPtrMap::SetValueFromWidget(QWidget* widget, int w)
{
  Parameter* p = Get(widget);
  // An unbound widget gives null here, which fails both casts and reaches the throw.
  if (dynamic_cast<ParameterInt*>(p))
    SetIntFromWidget(widget, w);
  else if (dynamic_cast<ParameterFloat*>(p))
    SetFloatFromWidget(widget, static_cast<float>(w));
  else
    throw std::runtime_error("ParametersPtrMap: Invalid parameter type! Number type expected!");
}

void setup_slider_spinbox_param(QSlider* slider, QSpinBox* box, Parameter* p, int inMin, int inMax,
                                ParametersPtrMap* map)
{
  // An int value shows at its nearest position; a float one is truncated for
  // the coupling and then rounded by the first run of the widget callback.
  if (auto* i = dynamic_cast<ParameterInt*>(p))
    SetupPair(slider, box, i, inMin, inMax, true);
  else if (auto* f = dynamic_cast<ParameterFloat*>(p))
    SetupPair(slider, box, f, inMin, inMax, false);
  else
    throw std::runtime_error("setup_slider_spinbox_param(): Invalid parameter type! Numeric type expected!");

  // Binding comes only after SetupPair has returned, so a parameter of another type leaves the map
  // as it was.
  if (map) {
    if (slider)
      map->Bind(slider, p);
    if (box)
      map->Bind(box, p);
  }
}
