#pragma once

class LayersModel;
class LayersView;

// The layers panel's conversion of the selected editable layers into bitmap
// layers with their pixels: recorded as one undo step before anything is
// converted, then each converted in place; without an editable layer among
// them nothing is recorded. Runs at once: the panel posts it into the
// painting loop and guards it against a running re-render. Selecting the
// current layer's row afterwards is the panel's business.
void ConvertSelectedLayersToBitmap(LayersModel* pModel, LayersView* pView);
