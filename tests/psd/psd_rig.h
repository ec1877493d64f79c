#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions.h"
#include "canvas.h"
#include "color_a.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "mouse.h"
#include "psd_layers.h"
#include "stub_painter.h"
#include "test_wait.h"
#include "viewport.h"

namespace psd_test {

using P = ColorAucPremul;

// A canvas with its layer stack and layers model behind a stub painter, as
// the canvas widget wires them, and the PSD reader and writer over it.
struct PsdRig
{
  PsdRig(int width, int height) : canvas(width, height), manager(&canvas, &mouse, &viewport), model(&manager, &history)
  {
    manager.mTopFirst = true;
    painter.mpCanvas = &canvas;
    painter.mpLayerManager = &manager;
    painter.mpLayersModel = &model;
    painter.mpActions = &history;
  }

  // Appends a layer below the others (the first one added ends on top).
  LayerBitmap* AddLayer(std::string const& name, float opacity = 1.0f, bool visible = true,
                        ColorMixMode::Enum mode = ColorMixMode::NORMAL)
  {
    LayerBitmap* layer = manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    layer->mName = name;
    SetParameters(layer, opacity, visible, mode);
    return layer;
  }

  static void SetParameters(LayerBitmap* layer, float opacity, bool visible, ColorMixMode::Enum mode)
  {
    auto& parameters = layer->GetParameters();
    parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = opacity;
    parameters.GetFloat(LayerParameterIds::OPACITY)->ProcessOnChange();
    parameters.GetBool(LayerParameterIds::VISIBLE)->mValue = visible;
    parameters.GetBool(LayerParameterIds::VISIBLE)->ProcessOnChange();
    parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = static_cast<int>(mode);
    parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->ProcessOnChange();
    layer->UpdateParameters();
  }

  LayerBitmap* At(int position) const { return dynamic_cast<LayerBitmap*>(manager.GetLayerAt(position)); }
  // The layer made from a file's i-th layer record, bottom first: the last
  // one read ends on top.
  LayerBitmap* FromFile(int i) const { return At(manager.GetLayersCount() - 1 - i); }

  static float Opacity(LayerBitmap* layer)
  {
    return layer->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue;
  }
  static bool Visible(LayerBitmap* layer) { return layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue; }
  static ColorMixMode::Enum Mode(LayerBitmap* layer)
  {
    return static_cast<ColorMixMode::Enum>(layer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue);
  }

  Canvas canvas;
  Mouse mouse;
  Viewport viewport;
  LayerManager manager;
  Actions history;
  LayersModel model;
  StubPainter painter;
  PsdLayers psd{&painter};
};

// Writes the bytes into a fresh file of the folder.
inline QString WriteTestFile(QTemporaryDir const& dir, QString const& name, QByteArray const& bytes)
{
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  EXPECT_EQ(f.write(bytes), bytes.size());
  return path;
}

// What psd-tools (Debian's python3-psd-tools, an independent reader) finds
// in the file; see tests/data/psd/psd_tools_dump.py. Fails the test when
// it cannot read the file.
inline QJsonObject ReadWithPsdTools(QString const& path)
{
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(BRENVIK_TEST_DATA_DIR "/psd/psd_tools_dump.py"), path});
  const bool finished = process.waitForFinished(kWaitLimitMs);
  EXPECT_TRUE(finished);
  const QByteArray errors = process.readAllStandardError();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << "psd-tools could not read " << path.toStdString() << ":\n"
                                   << errors.toStdString();
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

inline QByteArray Pixels(QJsonObject const& o)
{
  return QByteArray::fromBase64(o.value(QStringLiteral("pixels")).toString().toLatin1());
}

}  // namespace psd_test
