#pragma once

#include <memory>

#include <QDomElement>
#include <QDomNode>
#include <QString>

class BoundingBoxEditor;
class BrushFlame;
class EditorPath;
class LayerEditable;
class Viewport;

// The scales of an editable layer's stroke box, stored beside its stroke.
struct StrokeBoxScales
{
  float surface = 1.0f;
  float x = 1.0f;
  float y = 1.0f;
};

// The XML element in which the artwork document keeps the flame stroke of an
// editable layer: its control points, the chain frame and pointer state of
// its first tick, the chain's seed, the view scale it was drawn at and its
// paint parameters, plus the area and axis scales of the layer's stroke box
// (the flame brush dims a scaled stroke by that area, so a re-render needs
// them). The writer produces text in the document's own style: apostrophes
// around attribute values, one element per line, tabs for depth.
//
//   <stroke viewport_scale='1' surface_scale='1' scale_x='1' scale_y='1'>
//     <first_frame_string count='100'> 301 x <particle x y vx vy m/> </first_frame_string>
//     <first_frame_mouse button_pressed='1'> <pos_prev x y/> <pos/> <pos_press/> <pos_release/> </first_frame_mouse>
//     <string_seed>123</string_seed>
//     <points> <point x y pressure is_snap is_helper mbut type/> ... </points>
//     <paint_params>
//       <palette type='gradient'> <gradient usetime timeval> 9 x <stop val active/> </gradient> </palette>
//         (or <palette type='color'> <color val/> </palette>)
//       <brush> <parameter name value/> ... </brush>
//       <strings> <parameter name value/> ... </strings>
//     </paint_params>
//   </stroke>
//
// Floats are written in the shortest text that reads back to the same float,
// so a stroke replays bit for bit after a save and reopen. Pointer positions
// are the exception: the reader keeps only their whole parts (a re-render
// moves the pointer onto the control points before the brush paints, and
// nothing reads the press and release positions).
class StrokeElement
{
public:
  // The tag of the element inside an editable layer's element.
  static QString TagName();

  // The element for the stroke and the scales of its box editor (none: unit
  // scales), every line starting with indent and ending with a line feed.
  static QString ToText(EditorPath const& path, BoundingBoxEditor const* pStrokeBox, QString const& indent);

  // What an editable layer's element holds: the element of the layer's
  // stroke, or nothing for a stroke that was never painted (no paint
  // parameters yet), which reads back as the fresh stroke it is.
  static QString LayerText(LayerEditable const& layer, QString const& indent);

  // Fills a fresh path from the element; the live flame brush's two
  // parameter sets are the starting paint parameters. A null node leaves the
  // path as it is. Throws std::runtime_error naming the first missing
  // element, an unknown parameter or a value its parameter refuses; the path
  // then keeps what was read before. Malformed numbers take their defaults,
  // colour names that give no colour are white. Returns true.
  static bool Load(EditorPath* pPath, QDomNode const& node, BrushFlame const& liveFlame);

  // The three scales of the target's box (each 1 when missing or no number):
  // surface_scale, scale_x and scale_y. Throws nothing; returns true.
  static bool ReadSurfaceScale(BoundingBoxEditor* pTarget, QDomNode const& node);
  // The same three values, for a stroke not yet in a layer.
  static StrokeBoxScales ReadScales(QDomNode const& node);

  // The two halves of LoadIntoLayer, so a document can read every stroke
  // before any layer exists. ReadLayerStroke reads the stroke element inside
  // an editable layer's element into a stroke of its own (null when there is
  // none) and its box scales; throws as Load. ApplyToLayer copies such a
  // stroke into the layer's own stroke, refits the box editors and sets the
  // stroke box's scales.
  static std::unique_ptr<EditorPath> ReadLayerStroke(QDomElement const& layerElement, Viewport* pViewport,
                                                     BrushFlame const& liveFlame, StrokeBoxScales& scales);
  static void ApplyToLayer(LayerEditable& layer, EditorPath const& path, StrokeBoxScales const& scales);

  // Reads the stroke element inside an editable layer's element into the
  // layer: first into a stroke of its own, and only when the whole element
  // has been read into the layer's stroke, with the box editors refitted and
  // the stroke box's scales. No stroke element leaves the layer as it is.
  // Throws as Load, with the layer untouched.
  static void LoadIntoLayer(LayerEditable& layer, QDomElement const& layerElement, BrushFlame const& liveFlame);

  // The first child element of parent with the tag; throws
  // std::runtime_error "error: missing <tag> tag" when there is none.
  static QDomElement RequireChild(QDomNode const& parent, QString const& tag);
};
