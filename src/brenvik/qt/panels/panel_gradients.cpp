/*
 * Edits either one basic colour or a multi-stop gradient, and hands the result to the painter's
 * palette. The panel keeps a working Gradient, and every edit (stop buttons, colour selector,
 * dials, library picks) goes through it and then through UpdateGradient. UpdateGradient redraws
 * the stop buttons and preview. Once PainterInitializationFinished has set mInitialized, it also
 * writes speed and timing into the palette parameters and queues RunColorTableJob, which paints
 * the gradient into the palette's colour table. The basic colour page writes RGB straight into the
 * palette's basic colour, and two libraries (a gradient folder and one colours file) feed the list
 * views.
 */
#include "panel_gradients.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QSignalBlocker>

#include "app_resources.h"
#include "color_button.h"
#include "color_drag.h"
#include "color_qt.h"
#include "color_selector.h"
#include "dialog_question.h"
#include "gradient.h"
#include "gradient_library.h"
#include "label_dial.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "application_paths.h"
#include "painter_interface.h"
#include "palette.h"
#include "qslider_click_n_go.h"
#include "slider_spinbox.h"
#include "swatch_library.h"
#include "text_fit.h"
#include "ui_panel_gradients.h"
#include "user_report.h"

namespace {
using Ids = PaletteParameterIds;

// The folder, created when missing; an error box when that fails.
QString LibraryFolder(QString const& name, QString const& message)
{
  // The path is returned even when mkpath fails, so callers go on with a folder that may not exist
  // after the error box.
  const QString folder = GetDataLocation() + "/" + name;
  if (!QDir(folder).exists() && !QDir().mkpath(folder))
    ShowErrorMessage(message + folder + "'");
  return folder;
}

// The colour and gradient pages share one place, and the gradient page adds
// its list beside the swatches. That place is as wide as the widest of them
// needs whichever page shows, so switching pages never moves the dock's edge
// and the canvas keeps its width.
void KeepPagesOneWidth(QWidget& panel, Ui_PanelGradients& form)
{
  // Sizes that changed since a layout last measured them (texts grown to
  // their font) count only in layouts measured anew.
  for (QLayout* pLayout : panel.findChildren<QLayout*>())
    pLayout->invalidate();
  // On the gradient page both lists sit side by side, so their widths add up with the splitter
  // handle between them.
  const int lists = form.frameColorsView->minimumSizeHint().width() + form.splitter->handleWidth() +
                    form.frameGradientsView->minimumSizeHint().width();
  // The widest of the colour page, the gradient page and the two lists sets the common width.
  const int width = std::max({form.panelBasicColor->minimumSizeHint().width(),
                              form.panelGradient->minimumSizeHint().width(), lists});
  form.panelBasicColor->setMinimumWidth(width);
  form.panelGradient->setMinimumWidth(width);
}
}  // namespace

// Order matters below: stop buttons must be in mColorButtons before UpdateGradient indexes them,
// and the libraries must exist before anything selects from them.
PanelGradients::PanelGradients(QWidget* pParent)
  : QWidget(pParent), mGradient(std::make_unique<Gradient>(QColor(0, 0, 0, 0))), ui(new Ui_PanelGradients)
{
  InitAppResources(); // the form's icons
  ui->setupUi(this);

  ui->dialHue->mLabel = QStringLiteral("H");
  ui->dialSat->mLabel = QStringLiteral("S");
  ui->dialLum->mLabel = QStringLiteral("L");
  // Dials start mid-range; the values are stored as the previous values further down, so the first
  // turn is measured from 50.
  for (LabelDial* pDial : {ui->dialHue, ui->dialSat, ui->dialLum})
    pDial->setValue(50);

  ui->colorBg->SetColor(QColor(0, 0, 0, 255));

  // The colour field follows the current stop whatever changes it.
  mGradient->AddColorChangedCallback(
    [this](int stop, QColor color) {
      // The callback fires for any stop, but only the current stop's colour is shown in the
      // selector.
      if (stop == mCurrentStop)
        ui->colorSelectorG->SetColor(color);
    },
    false);
  // Matches color0, which is checked below as the first current stop.
  ui->colorSelectorG->SetColor(mGradient->mStopColors[0]);

  // The exclusive group makes the two mode buttons act as tabs: exactly one stays checked.
  auto* pTabs = new QButtonGroup(this);
  pTabs->setExclusive(true);
  pTabs->addButton(ui->buttonUseColor);
  pTabs->addButton(ui->buttonUseGradient);
  ui->buttonUseColor->setChecked(true);
  UpdateColorMode();

  // Selector C drives the basic colour button; that button reaches OnCColorChanged only after
  // PainterInitializationFinished connects it.
  connect(ui->colorSelectorC, &ColorSelector::ColorChanged, ui->color, &ColorButton::SetColor);
  ui->colorSelectorC->SetValueSlider(ui->sliderColorValueC);
  ui->colorSelectorC->SetColor(QColor(0, 255, 0));

  // Selector G edits whichever stop is current, through SetColorG.
  connect(ui->colorSelectorG, &ColorSelector::ColorChanged, this, &PanelGradients::SetColorG);
  ui->colorSelectorG->SetValueSlider(ui->sliderColorValueG);

  mDialHuePrev = ui->dialHue->value();
  mDialSatPrev = ui->dialSat->value();
  mDialLumPrev = ui->dialLum->value();

  // Member pointers let one loop connect each stop button to its own numbered slots.
  struct Slots
  {
    void (PanelGradients::*doubleClicked)();
    void (PanelGradients::*changed)(QColor);
    void (PanelGradients::*dropped)(QColor, QColor, QObject*);
  };
  // Row i belongs to stop i; the order must match stopButtons and checkButtons below.
  static const Slots kStopSlots[Gradient::kStopsCount] = {
    {&PanelGradients::OnDoubleClicked_color0, &PanelGradients::OnButtonColorChanged_color0,
     &PanelGradients::OnButtonColorDropped_color0},
    {&PanelGradients::OnDoubleClicked_color1, &PanelGradients::OnButtonColorChanged_color1,
     &PanelGradients::OnButtonColorDropped_color1},
    {&PanelGradients::OnDoubleClicked_color2, &PanelGradients::OnButtonColorChanged_color2,
     &PanelGradients::OnButtonColorDropped_color2},
    {&PanelGradients::OnDoubleClicked_color3, &PanelGradients::OnButtonColorChanged_color3,
     &PanelGradients::OnButtonColorDropped_color3},
    {&PanelGradients::OnDoubleClicked_color4, &PanelGradients::OnButtonColorChanged_color4,
     &PanelGradients::OnButtonColorDropped_color4},
    {&PanelGradients::OnDoubleClicked_color5, &PanelGradients::OnButtonColorChanged_color5,
     &PanelGradients::OnButtonColorDropped_color5},
    {&PanelGradients::OnDoubleClicked_color6, &PanelGradients::OnButtonColorChanged_color6,
     &PanelGradients::OnButtonColorDropped_color6},
    {&PanelGradients::OnDoubleClicked_color7, &PanelGradients::OnButtonColorChanged_color7,
     &PanelGradients::OnButtonColorDropped_color7},
    {&PanelGradients::OnDoubleClicked_color8, &PanelGradients::OnButtonColorChanged_color8,
     &PanelGradients::OnButtonColorDropped_color8},
  };
  ColorButton* const stopButtons[Gradient::kStopsCount] = {ui->color0, ui->color1, ui->color2, ui->color3, ui->color4,
                                                           ui->color5, ui->color6, ui->color7, ui->color8};
  QPushButton* const checkButtons[Gradient::kStopsCount] = {ui->check0, ui->check1, ui->check2, ui->check3, ui->check4,
                                                            ui->check5, ui->check6, ui->check7, ui->check8};
  mStopGroup = new QButtonGroup(this);
  mStopGroup->setExclusive(true);
  // Buttons are pushed in stop order, so mColorButtons[i] and mCheckButtons[i] are stop i, and i
  // is also the button's group id.
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    ColorButton* pButton = stopButtons[i];
    mColorButtons.push_back(pButton);
    mCheckButtons.push_back(checkButtons[i]);
    connect(pButton, &ColorButton::MouseDoubleClicked, this, kStopSlots[i].doubleClicked);
    connect(pButton, &ColorButton::ColorChanged, this, kStopSlots[i].changed);
    connect(pButton, &ColorButton::ColorDropped, this, kStopSlots[i].dropped);
    mStopGroup->addButton(pButton, i);
  }
  ui->color0->setChecked(true);

  CreateLibraries();
  UpdatePreview();
  // The stop buttons show the working gradient from the start.
  UpdateGradient();
  // The form's sizes fit one platform's font; texts in another font grow.
  GrowToText(this);
  // Runs after GrowToText so the minimum sizes measured are those of the grown texts.
  KeepPagesOneWidth(*this, *ui);
}

PanelGradients::~PanelGradients()
{
  // The views go with their parent; they must not reach a deleted model.
  ui->gradientsView->SetModel(nullptr);
  ui->colorsView->SetModel(nullptr);
  // The views were detached first; only then are the form and the models released.
  delete ui;
  ui = nullptr;
  mColorsModel.reset();
  mGradientsModel.reset();
  mGradient.reset();
}

void PanelGradients::CreateLibraries()
{
  const QString gradients = LibraryFolder(QStringLiteral("Gradients"), tr("Unable to create the Gradients directory '"));
  // Gradients live as files in a folder, colours in one file, default.colors, inside the Colors
  // folder.
  mGradientsModel = std::make_unique<GradientsModel>(QDir(gradients));
  mGradientsView = ui->gradientsView;
  mGradientsView->SetModel(mGradientsModel.get());
  connect(mGradientsView, &GradientsView::SelectionChanged, this, &PanelGradients::GradientsViewSelectionChanged);
  // Clicking and selection reach the same handler, so clicking an already selected row applies it
  // again.
  connect(mGradientsView, &GradientsView::clicked, this, &PanelGradients::GradientsViewItemClicked);

  const QString colors = LibraryFolder(QStringLiteral("Colors"), tr("Unable to create the Colors directory '"));
  mColorsModel = std::make_unique<ColorsModel>(QFileInfo(QDir(colors), QStringLiteral("default.colors")).absoluteFilePath());
  mColorsView = ui->colorsView;
  mColorsView->SetModel(mColorsModel.get());
  connect(mColorsView, &ColorsView::SelectionChanged, this, &PanelGradients::ColorsViewSelectionChanged);
  connect(mColorsView, &ColorsView::clicked, this, &PanelGradients::ColorsViewItemClicked);
}

void PanelGradients::PainterInitializationFinished()
{
  // Without a painter or palette the panel stays unbound: mInitialized is not set and no edit
  // writes to a palette.
  Palette* pPalette = mPainter ? mPainter->GetPalette() : nullptr;
  if (!pPalette)
    return;
  // Once only, however often the panel is bound.
  connect(ui->color, &ColorButton::ColorChanged, this, &PanelGradients::OnCColorChanged, Qt::UniqueConnection);

  // The palette's alpha is dropped; the button always shows an opaque colour.
  const ColorAuc basic = pPalette->GetBasicColor();
  const QColor color(basic.R, basic.G, basic.B, 255);
  // Hue 0..359 and saturation and value 0..255 match the ranges QColor's HSV functions use.
  ui->spinboxHue->setMaximum(359);
  ui->spinboxSat->setMaximum(255);
  ui->spinboxLum->setMaximum(255);
  UpdateSpinboxesFromColor(color);
  ui->color->SetColor(color);

  auto& parameters = pPalette->GetParameters();
  // The stored mode picks the page; the toggled slots then run UpdateColorMode, which on a first
  // bind stops before the palette because mInitialized is set only at the end.
  if (parameters.GetBool(Ids::USE_GRADIENT)->mValue)
    ui->buttonUseGradient->setChecked(true);
  else
    ui->buttonUseColor->setChecked(true);
  // The check box and the spin box hand their values to the gradient; set
  // directly where the widget already showed them.
  const bool timing = parameters.GetBool(Ids::USE_GRADIENT_TIMING)->mValue;
  ui->checkboxUseGradientTiming->setChecked(timing);
  // setChecked emits toggled only on a change, so the handler is called here when the box already
  // showed the value but the gradient differs.
  if (mGradient->mUseTiming != timing)
    on_checkboxUseGradientTiming_toggled(timing);

  // The speed's input range becomes 1..10, and both callback lists run so their listeners see the
  // new range.
  ParameterFloat* pSpeed = parameters.GetFloat(Ids::GRADIENT_SPEED);
  pSpeed->mInMin = 1.0f;
  pSpeed->mInMax = 10.0f;
  pSpeed->mOnChangeCallbacks.Process(pSpeed);
  pSpeed->mOnChangeCallbacksTyped.Process(pSpeed);
  // Maps the stored output value back into the 1..10 input range; with an output range of 0..1 and
  // a value of 0.5, length is 0.5 * 9 + 1 = 5.5, and the widgets get 5.
  float length = (pSpeed->mValue - pSpeed->mOutMin) / (pSpeed->mOutMax - pSpeed->mOutMin) *
                   (pSpeed->mInMax - pSpeed->mInMin) +
                 pSpeed->mInMin;
  length = std::clamp(length, 1.0f, 10.0f);
  ConnectSliderSpinbox(ui->sliderTimeValue, ui->spinboxTimeValue, 1, 10, static_cast<int>(length));
  // Same pattern as the timing box: the spin box may not signal, so the gradient is updated
  // directly when it differs.
  if (mGradient->mTime != static_cast<float>(static_cast<int>(length)))
    on_spinboxTimeValue_valueChanged(static_cast<int>(length));

  // From here on, edits write to the palette; the call below pushes speed and timing and queues
  // the colour table.
  mInitialized = true;
  UpdateGradient();
}

bool PanelGradients::IsGradientUsed() const { return ui->buttonUseGradient->isChecked(); }

QColor PanelGradients::GetBasicColor() const { return ui->color->mColor; }

QColor PanelGradients::GetBgColor() const { return ui->colorBg->mColor; }

void PanelGradients::SetGradient(Gradient const& gradient)
{
  mGradient->Assign(gradient);
  SwitchOnGradient();
  UpdateGradient();
}

// Switches to the colour page before setting the colour; the button's change path carries the
// colour on.
void PanelGradients::SetBasicColor(QColor color)
{
  ui->buttonUseColor->setChecked(true);
  ui->color->SetColor(color);
}

// Converts the palette colour through ColorFromRgba and takes the QColor path.
void PanelGradients::SetBasicColor(ColorAuc const& color) { SetBasicColor(ColorFromRgba(color)); }

void PanelGradients::SetBgColor(QColor color) { ui->colorBg->SetColor(color); }

// setChecked emits toggled only when the button was unchecked, so UpdateColorMode is also called
// here for the already checked case.
void PanelGradients::SwitchOnGradient()
{
  ui->buttonUseGradient->setChecked(true);
  UpdateColorMode();
}

void PanelGradients::on_buttonUseGradient_toggled(bool) { UpdateColorMode(); }

void PanelGradients::on_buttonUseColor_toggled(bool) { UpdateColorMode(); }

// Shows the chosen page and, once bound, stores the mode in the palette's USE_GRADIENT parameter.
void PanelGradients::UpdateColorMode()
{
  const bool gradient = ui->buttonUseGradient->isChecked();
  if (gradient) {
    ui->panelBasicColor->hide();
    ui->panelGradient->show();
    ui->frameGradientsView->show();
    // UpdatePreview draws at the preview's current size and skips an empty one, so the preview is
    // drawn again when the page comes up.
    UpdatePreview();
  } else {
    ui->panelGradient->hide();
    ui->panelBasicColor->show();
    ui->frameGradientsView->hide();
  }
  if (!mInitialized)
    return;
  ParameterBool* pUse = mPainter->GetPalette()->GetParameters().GetBool(Ids::USE_GRADIENT);
  // The exclusive group emits toggled for both buttons on one switch; this check makes the second
  // call write and emit nothing.
  if (pUse->mValue == gradient)
    return;
  pUse->mValue = gradient;
  pUse->ProcessOnChange();
  emit ParametersChanged();
}

// Opens at the current colour; a rejected dialog or an invalid colour leaves the button unchanged.
void PanelGradients::on_color_clicked()
{
  QColorDialog dialog(ui->color->mColor, this);
  dialog.setWindowTitle(QString());
  if (ExecModal(dialog) != QDialog::Accepted)
    return;
  const QColor chosen = dialog.selectedColor();
  if (chosen.isValid())
    ui->color->SetColor(chosen);
}

// Clicking the background swatch swaps it with the foreground; each SetColor takes its button's
// usual change path.
void PanelGradients::on_colorBg_clicked()
{
  const QColor foreground = ui->color->mColor;
  const QColor background = ui->colorBg->mColor;
  ui->color->SetColor(background);
  ui->colorBg->SetColor(foreground);
}

// Keeps selector C and the spin boxes in step with the basic colour button, then copies RGB into
// the bound palette.
void PanelGradients::OnCColorChanged(QColor color)
{
  ui->colorSelectorC->SetColor(color);
  UpdateSpinboxesFromColor(color);
  if (!mInitialized)
    return;
  // The palette's alpha is its own.
  ColorAuc& basic = mPainter->GetPalette()->mBasicColor;
  basic.R = static_cast<unsigned char>(color.red());
  basic.G = static_cast<unsigned char>(color.green());
  basic.B = static_cast<unsigned char>(color.blue());
  // The palette is written in both modes, but ParametersChanged is emitted only while the colour
  // page is chosen.
  if (ui->buttonUseColor->isChecked())
    emit ParametersChanged();
}

void PanelGradients::UpdateSpinboxesFromColor(QColor const& color)
{
  int hue = 0;
  int saturation = 0;
  int value = 0;
  // getHsv reports hue -1 for greys; the max below turns it into 0, so grey (128,128,128) gives 0,
  // 0, 128.
  color.getHsv(&hue, &saturation, &value);
  // All three at once: one at a time, the swatch would pass through colours
  // mixed from the old and the new values, and a grey among them loses the hue.
  const QSignalBlocker hueBlock(ui->spinboxHue);
  // Without the blockers each setValue would fire valueChanged, run ApplySpinboxes and set the
  // button from a half-updated set of values.
  const QSignalBlocker satBlock(ui->spinboxSat);
  const QSignalBlocker lumBlock(ui->spinboxLum);
  ui->spinboxHue->setValue(std::max(hue, 0));
  ui->spinboxSat->setValue(saturation);
  ui->spinboxLum->setValue(value);
}

// Builds an opaque colour from the three spin boxes read as HSV; the spin box named Lum holds HSV
// value.
void PanelGradients::ApplySpinboxes()
{
  ui->color->SetColor(
    QColor::fromHsv(ui->spinboxHue->value(), ui->spinboxSat->value(), ui->spinboxLum->value(), 255));
}

void PanelGradients::on_spinboxHue_valueChanged(int) { ApplySpinboxes(); }

void PanelGradients::on_spinboxSat_valueChanged(int) { ApplySpinboxes(); }

void PanelGradients::on_spinboxLum_valueChanged(int) { ApplySpinboxes(); }

void PanelGradients::UpdatePreview()
{
  // An empty contents rect means nothing to draw; the preview keeps its old pixmap.
  const QSize size = ui->preview->contentsRect().size();
  if (size.isEmpty())
    return;
  ui->preview->setPixmap(mGradient->MakePreview(size));
}

// Redraws the preview at the panel's new size.
void PanelGradients::resizeEvent(QResizeEvent*) { UpdatePreview(); }

// Mirrors the working gradient into every widget and, once bound, into the palette and the colour
// table.
void PanelGradients::UpdateGradient()
{
  UpdatePreview();
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    // Each SetColor goes back through OnStopColorChanged, which returns when the colour equals the
    // stored stop, so the loop does not recurse.
    mColorButtons[static_cast<std::size_t>(i)]->SetColor(mGradient->mStopColors[static_cast<std::size_t>(i)]);
    mCheckButtons[static_cast<std::size_t>(i)]->setChecked(mGradient->mStopEnabled[static_cast<std::size_t>(i)]);
  }
  const bool timing = mGradient->mUseTiming;
  ui->checkboxUseGradientTiming->setChecked(timing);
  ui->sliderTimeValue->setEnabled(timing);
  ui->spinboxTimeValue->setEnabled(timing);
  // The spin box shows the time truncated to a whole number.
  ui->spinboxTimeValue->setValue(static_cast<int>(mGradient->mTime));
  if (!mInitialized)
    return;

  auto& parameters = mPainter->GetPalette()->GetParameters();
  ParameterFloat* pSpeed = parameters.GetFloat(Ids::GRADIENT_SPEED);
  // Inverse of the mapping in PainterInitializationFinished: with input 1..10 and output 0..1, a
  // time of 5 gives (5 - 1) / 9 = 0.444; a zero span falls back to mOutMin.
  const float span = pSpeed->mInMax - pSpeed->mInMin;
  float speed = span != 0.0f ? (mGradient->mTime - pSpeed->mInMin) / span * (pSpeed->mOutMax - pSpeed->mOutMin) +
                                 pSpeed->mOutMin
                             : pSpeed->mOutMin;
  // min and max keep the clamp valid even when the output range runs downwards.
  speed = std::clamp(speed, std::min(pSpeed->mOutMin, pSpeed->mOutMax), std::max(pSpeed->mOutMin, pSpeed->mOutMax));
  pSpeed->mValue = speed;
  pSpeed->ProcessOnChange();
  ParameterBool* pTiming = parameters.GetBool(Ids::USE_GRADIENT_TIMING);
  pTiming->mValue = timing;
  pTiming->ProcessOnChange();

  // Run in the painting tick; it reads the gradient as it is then.
  QPointer<PanelGradients> self(this);
  mPainter->AddMainLoopEvent(
    [self] {
      if (self)
        self->RunColorTableJob();
    },
    true);
}

// Paints the gradient into a one-row image as wide as the palette's colour table and copies the
// pixels into the table.
void PanelGradients::RunColorTableJob()
{
  Palette* pPalette = mPainter ? mPainter->GetPalette() : nullptr;
  if (!pPalette || pPalette->mGradientColors.empty())
    return;
  const int count = static_cast<int>(pPalette->mGradientColors.size());
  // The image is reallocated only when the table length changes; a failed allocation leaves it
  // null and the job stops.
  if (mTableImage.width() != count)
    mTableImage = QImage(count, 1, QImage::Format_ARGB32_Premultiplied);
  if (mTableImage.isNull())
    return;
  mGradient->Paint(mTableImage, false);
  // Channel by channel from the premultiplied pixel, as the table has
  // always been filled: red, green, blue, alpha in the entry's byte order.
  const auto* pixels = reinterpret_cast<std::uint32_t const*>(mTableImage.constScanLine(0));
  auto* entries = reinterpret_cast<unsigned char*>(pPalette->mGradientColors.data());
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Red and blue trade places; one word per entry keeps the loop vectorised.
    const std::uint32_t v = ((p >> 16) & 0xFFu) | (p & 0xFF00FF00u) | ((p & 0xFFu) << 16);
    std::memcpy(entries + 4 * i, &v, 4);
#else
    // On big-endian hosts the same byte order is written byte by byte.
    entries[4 * i + 0] = static_cast<unsigned char>(p >> 16);
    entries[4 * i + 1] = static_cast<unsigned char>(p >> 8);
    entries[4 * i + 2] = static_cast<unsigned char>(p);
    entries[4 * i + 3] = static_cast<unsigned char>(p >> 24);
#endif
  }
  // Listeners are told only when the gradient mode is in use.
  if (pPalette->GetParameters().GetBool(Ids::USE_GRADIENT)->mValue)
    emit ParametersChanged();
}

void PanelGradients::SelectStop(int stop)
{
  // mCurrentStop must change before the selector is set: the selector's ColorChanged reaches
  // SetColorG, which writes to mCurrentStop.
  mCurrentStop = stop;
  ui->colorSelectorG->SetColor(mGradient->mStopColors[static_cast<std::size_t>(stop)]);
  ColorButton* pButton = mColorButtons[static_cast<std::size_t>(stop)];
  pButton->setChecked(true);
  pButton->setFocus();
}

// Pressing the current stop toggles whether it is enabled; pressing another stop selects it and
// always enables it.
void PanelGradients::OnStopPressed(int stop)
{
  ColorButton* pButton = mColorButtons[static_cast<std::size_t>(stop)];
  // Read before setChecked, which would otherwise always make the stop look current.
  const bool wasCurrent = pButton->isChecked();
  pButton->setChecked(true);
  const bool enabled = wasCurrent ? !mGradient->mStopEnabled[static_cast<std::size_t>(stop)] : true;
  // Example: stop 3 current and enabled, pressed again, becomes disabled; stop 5 not current
  // becomes current and enabled.
  mGradient->SetEnabled(stop, enabled);
  UpdateGradient();
  SelectStop(stop);
}

void PanelGradients::OnStopColorChanged(int stop, QColor const& color)
{
  if (!color.isValid())
    return;
  // Also ends the loop started when UpdateGradient sets the stop buttons.
  if (SameColor(color, mGradient->mStopColors[static_cast<std::size_t>(stop)]))
    return;
  mGradient->SetColor(stop, color);
  UpdateGradient();
}

void PanelGradients::OnStopColorDropped(int stop, QColor const& oldColor, QColor const&, QObject* pSource)
{
  // Control (Command on macOS) swaps with a stop it was dragged from.
  if (DropModifiers() == Qt::ControlModifier) {
    for (ColorButton* pButton : mColorButtons)
      if (pButton == pSource && pButton != mColorButtons[static_cast<std::size_t>(stop)])
        pButton->SetColor(oldColor);
  }
  // A dropped stop is enabled and becomes current.
  mGradient->SetEnabled(stop, true);
  UpdateGradient();
  SelectStop(stop);
}

void PanelGradients::SetColorG(QColor color)
{
  if (!color.isValid())
    return;
  // The colour always goes to the current stop.
  mGradient->SetColor(mCurrentStop, color);
  UpdateGradient();
}

void PanelGradients::on_buttonFlip_clicked()
{
  mGradient->Flip();
  UpdateGradient();
}

void PanelGradients::on_buttonRotate_clicked()
{
  mGradient->Rotate();
  UpdateGradient();
}

void PanelGradients::on_dialHue_valueChanged(int value) { OnDial(DialKind::HUE, value); }

void PanelGradients::on_dialSat_valueChanged(int value) { OnDial(DialKind::SATURATION, value); }

void PanelGradients::on_dialLum_valueChanged(int value) { OnDial(DialKind::LIGHTNESS, value); }

// The dials are relative: each move shifts every stop by the change since the dial's previous
// value.
void PanelGradients::OnDial(DialKind kind, int value)
{
  if (!mInitialized)
    return;
  int& previous = kind == DialKind::HUE ? mDialHuePrev : kind == DialKind::SATURATION ? mDialSatPrev : mDialLumPrev;
  LabelDial* pDial = kind == DialKind::HUE ? ui->dialHue : kind == DialKind::SATURATION ? ui->dialSat : ui->dialLum;
  int d = value - previous;
  previous = value;
  // A move across the seam counts as the small step it is.
  const int m = pDial->maximum() - 1;
  if (d < m / -2)
    d += m;
  else if (d > m / 2)
    d -= m;

  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    int h = 0;
    int s = 0;
    int l = 0;
    // getHsl reports hue -1 for greys; the wrap below brings a negative result back into range.
    mGradient->mStopColors[static_cast<std::size_t>(i)].getHsl(&h, &s, &l);
    switch (kind) {
      case DialKind::HUE:
        h += d;
        // 359, not 360: the shift keeps the dial's own wrap.
        if (h < 0)
          h += 359;
        else if (h >= 360)
          h -= 359;
        break;
      case DialKind::SATURATION:
        // Saturation and lightness move two units per dial step, clamped to 0..255.
        s = std::clamp(s + 2 * d, 0, 255);
        break;
      case DialKind::LIGHTNESS:
        l = std::clamp(l + 2 * d, 0, 255);
        break;
    }
    QColor color;
    // Every stop comes out opaque, whatever its alpha was.
    color.setHsl(h, s, l, 255);
    mGradient->SetColor(i, color);
  }
  UpdateGradient();
}

void PanelGradients::on_checkboxUseGradientTiming_toggled(bool checked)
{
  mGradient->mUseTiming = checked;
  UpdateGradient();
}

void PanelGradients::on_spinboxTimeValue_valueChanged(int value)
{
  mGradient->mTime = static_cast<float>(value);
  UpdateGradient();
}

void PanelGradients::GradientsViewSelectionChanged(int row)
{
  // A null gradient for the row is ignored; otherwise the panel switches to gradient mode and
  // copies it.
  Gradient* pGradient = mGradientsModel->GetGradient(row);
  if (!pGradient)
    return;
  ui->buttonUseGradient->setChecked(true);
  mGradient->Assign(*pGradient);
  UpdateGradient();
}

void PanelGradients::GradientsViewItemClicked(QModelIndex index) { GradientsViewSelectionChanged(index.row()); }

void PanelGradients::ColorsViewSelectionChanged(int row)
{
  const QColor color = mColorsModel->GetColor(row);
  if (!color.isValid())
    return;
  // In gradient mode the colour goes to the current stop's button, whose change path updates the
  // gradient; otherwise it becomes the basic colour.
  if (ui->buttonUseGradient->isChecked())
    mColorButtons[static_cast<std::size_t>(mCurrentStop)]->SetColor(color);
  else
    ui->color->SetColor(color);
}

void PanelGradients::ColorsViewItemClicked(QModelIndex index) { ColorsViewSelectionChanged(index.row()); }

void PanelGradients::on_buttonSaveColor_clicked()
{
  const QColor color = ui->buttonUseGradient->isChecked()
                         ? mGradient->mStopColors[static_cast<std::size_t>(mCurrentStop)]
                         : ui->color->mColor;
  // The library stores an opaque copy; a negative row means nothing was added and the selection
  // stays.
  const int row = mColorsModel->AddColor(QColor(color.red(), color.green(), color.blue()));
  if (row >= 0)
    mColorsView->setCurrentIndex(mColorsModel->index(row, 0));
}

void PanelGradients::on_buttonRemoveColor_clicked()
{
  const int row = mColorsView->SelectedRow();
  if (row >= 0)
    mColorsModel->RemoveColor(row);
}

void PanelGradients::on_buttonSaveGradient_clicked()
{
  try {
    // A failure to save is reported in an error box instead of leaving the handler.
    mGradientsModel->SaveGradient(*mGradient, true);
  } catch (std::exception const& e) {
    ShowErrorMessage(ExceptionText(e));
  }
}

void PanelGradients::on_buttonRemoveGradient_clicked()
{
  const int row = mGradientsView->SelectedRow();
  if (row < 0)
    return;
  // The question defaults to No, so only an explicit Yes deletes.
  DialogQuestion question(QStringLiteral("Brenvik"), tr("Are you sure you want to delete the gradient?"),
                          DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::No, this);
  question.exec();
  if (question.GetResult() == DialogQuestion::Yes)
    mGradientsModel->RemoveGradient(row);
}

// The number in each slot's name is the stop index it forwards.
void PanelGradients::OnDoubleClicked_color0() { OnStopPressed(0); }
void PanelGradients::OnDoubleClicked_color1() { OnStopPressed(1); }
void PanelGradients::OnDoubleClicked_color2() { OnStopPressed(2); }
void PanelGradients::OnDoubleClicked_color3() { OnStopPressed(3); }
void PanelGradients::OnDoubleClicked_color4() { OnStopPressed(4); }
void PanelGradients::OnDoubleClicked_color5() { OnStopPressed(5); }
void PanelGradients::OnDoubleClicked_color6() { OnStopPressed(6); }
void PanelGradients::OnDoubleClicked_color7() { OnStopPressed(7); }
void PanelGradients::OnDoubleClicked_color8() { OnStopPressed(8); }
void PanelGradients::OnButtonColorChanged_color0(QColor color) { OnStopColorChanged(0, color); }
void PanelGradients::OnButtonColorChanged_color1(QColor color) { OnStopColorChanged(1, color); }
void PanelGradients::OnButtonColorChanged_color2(QColor color) { OnStopColorChanged(2, color); }
void PanelGradients::OnButtonColorChanged_color3(QColor color) { OnStopColorChanged(3, color); }
void PanelGradients::OnButtonColorChanged_color4(QColor color) { OnStopColorChanged(4, color); }
void PanelGradients::OnButtonColorChanged_color5(QColor color) { OnStopColorChanged(5, color); }
void PanelGradients::OnButtonColorChanged_color6(QColor color) { OnStopColorChanged(6, color); }
void PanelGradients::OnButtonColorChanged_color7(QColor color) { OnStopColorChanged(7, color); }
void PanelGradients::OnButtonColorChanged_color8(QColor color) { OnStopColorChanged(8, color); }
void PanelGradients::OnButtonColorDropped_color0(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(0, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color1(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(1, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color2(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(2, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color3(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(3, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color4(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(4, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color5(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(5, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color6(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(6, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color7(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(7, oldColor, color, pSource);
}
void PanelGradients::OnButtonColorDropped_color8(QColor oldColor, QColor color, QObject* pSource)
{
  OnStopColorDropped(8, oldColor, color, pSource);
}
// These press slots are connected by name through setupUi's connectSlotsByName.
void PanelGradients::on_color0_pressed() { OnStopPressed(0); }
void PanelGradients::on_color1_pressed() { OnStopPressed(1); }
void PanelGradients::on_color2_pressed() { OnStopPressed(2); }
void PanelGradients::on_color3_pressed() { OnStopPressed(3); }
void PanelGradients::on_color4_pressed() { OnStopPressed(4); }
void PanelGradients::on_color5_pressed() { OnStopPressed(5); }
void PanelGradients::on_color6_pressed() { OnStopPressed(6); }
void PanelGradients::on_color7_pressed() { OnStopPressed(7); }
void PanelGradients::on_color8_pressed() { OnStopPressed(8); }
