#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "color_mix_mode.h"
#include "editor_path.h"
#include "image.h"
#include "stroke_element.h"

// A document read into memory, checked and decoded, before any of it reaches
// the painting core: opening reads all of it first, so a document that
// fails to read leaves the artwork as it was.
struct ArtworkContent
{
  struct Layer
  {
    float opacity = 1.0f;  // as read; limited to the layer's range when added
    bool visible = true;
    ColorMixMode::Enum blendingMode = ColorMixMode::NORMAL;
    std::string name;
    // Premultiplied pixels of the canvas size the content was read for; null
    // when no image entry named the layer (it stays transparent).
    std::unique_ptr<Image> image;
    // The image entry the element names; the number in an entry's name
    // places the image when it names none of the document's entries.
    QString filename;
    // An editable layer, and its stroke as read (null: never painted, it
    // comes back as a fresh stroke) with its stroke box's scales.
    bool editable = false;
    std::unique_ptr<EditorPath> stroke;
    StrokeBoxScales strokeScales;
  };

  int canvasWidth = 0;
  int canvasHeight = 0;
  std::vector<Layer> layers;  // stack order, position 0 first
  // The resolution of the last image read, in dots per inch.
  bool hasResolution = false;
  float resolution = 72.0f;
};
