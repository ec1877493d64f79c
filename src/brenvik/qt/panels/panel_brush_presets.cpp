/*
 * Runs the brush presets panel: a model over the preset files in the data folder's Brushes
 * directory, shown in a view whose chosen row is decoded into the painter's flame brush.
 * FlameSnapshot clones every parameter of the flame, its chain and the follow-mode sets before
 * decoding, so a failed decode can be rolled back. New presets are drawn on the canvas in
 * brush-icon mode and then encoded from the current brush, with the image as preview. Sharing
 * exports the selected preset to a temporary PNG and posts it as a multipart form with gallery
 * settings and a salted digest; the share button stays disabled until a reply or an error arrives.
 */
#include "panel_brush_presets.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryFile>

#include "application_constants.h"
#include "app_resources.h"
#include "application_paths.h"
#include "brush_flame.h"
#include "brush_preset.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "canvas.h"
#include "crypto.h"
#include "digest_salt.h"
#include "dialog_question.h"
#include "gradient.h"
#include "image.h"
#include "image_qimage.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "palette.h"
#include "remote_data.h"
#include "service_reply.h"
#include "settings.h"
#include "text_fit.h"
#include "ui_panel_brush_presets.h"
#include "viewport.h"

namespace
{
// The values of the flame brush's and its chain's sets, and of the sets
// each follow mode keeps, taken before a preset is decoded into them, so
// that a preset that fails half-way changes nothing.
class FlameSnapshot
{
public:
  // Clones are kept with their target pointer; the snapshot holds a reference, so it must not
  // outlive the flame it was taken from.
  explicit FlameSnapshot(BrushFlame& flame) : mFlame(flame)
  {
    Take(flame.mParameters);
    Take(flame.mStrings.mParameters);
    for (auto const& entry : flame.mFollowModeParameters)
      Take(*entry.second);
    for (auto const& entry : flame.mFollowModeStringsParameters)
      Take(*entry.second);
  }

  void Restore()
  {
    // The follow mode first: switching back loads that mode's saved sets
    // (and saves the half-decoded values into the other mode's, which the
    // saved sets' own restore then mends). The live values last, each
    // announced, so the sliders follow.
    using ChainIds = StringsParameterIds;
    Parameter* pMode = mFlame.mStrings.mParameters.Get(ChainIds::MOUSE_FOLLOW_MODE);
    // Only the mode parameter is set here, through SetValueFrom so its change handling runs and
    // the mode's saved sets are switched before the rest are written.
    for (Value const& value : mValues)
      if (value.pTarget == pMode)
        pMode->SetValueFrom(value.pSaved.get());
    // Follow-mode sets take their values with CopyValueFrom, without announcing anything.
    for (auto const& entry : mFlame.mFollowModeParameters)
      Quietly(*entry.second);
    for (auto const& entry : mFlame.mFollowModeStringsParameters)
      Quietly(*entry.second);
    // The chain's live values come after the flame's own, both after the follow-mode sets, so the
    // mode switch above cannot overwrite them.
    Announced(mFlame.mParameters);
    Announced(mFlame.mStrings.mParameters);
  }

private:
  struct Value
  {
    Parameter* pTarget;
    std::unique_ptr<Parameter> pSaved;
  };

  template <typename Set>
  void Take(Set const& set)
  {
    for (auto const& entry : set) {
      // Null entries in a set are skipped and have no saved value.
      if (!entry.second)
        continue;
      std::unique_ptr<Parameter> pSaved(entry.second->Clone());
      // With the clone's callbacks cleared, reading from or copying the clone fires nothing of its
      // own.
      pSaved->ClearOnChangeCallbacks();
      mValues.push_back({entry.second, std::move(pSaved)});
    }
  }

  // Linear search by pointer; a parameter absent from the snapshot yields nullptr and is left
  // untouched by both restore passes.
  Parameter const* Saved(Parameter const* pTarget) const
  {
    for (Value const& value : mValues)
      if (value.pTarget == pTarget)
        return value.pSaved.get();
    return nullptr;
  }

  template <typename Set>
  void Quietly(Set& set)
  {
    for (auto const& entry : set)
      if (Parameter const* pSaved = Saved(entry.second))
        entry.second->CopyValueFrom(pSaved);
  }

  template <typename Set>
  void Announced(Set& set)
  {
    for (auto const& entry : set) {
      Parameter const* pSaved = Saved(entry.second);
      // Only changed values are set, so parameters the decode did not touch send no change signal.
      if (pSaved && !entry.second->HasSameValueAs(pSaved))
        entry.second->SetValueFrom(pSaved);
    }
  }

  BrushFlame& mFlame;
  std::vector<Value> mValues;
};
} // namespace

PanelBrushPresets::PanelBrushPresets(QWidget* pParent)
  : QWidget(pParent), mpUi(std::make_unique<Ui_PanelBrushPresets>()), mpScratch(std::make_unique<BrushPreset>())
{
  InitAppResources(); // the form's icons
  mpUi->setupUi(this);
  mpView = mpUi->tableView;

  const QString folder = GetDataLocation() + QStringLiteral("/Brushes");
  // A failure is reported but construction goes on, and the model is still built over that folder.
  if (!QDir().mkpath(folder))
    ShowErrorMessage(QStringLiteral("Unable to create the Brushes directory '") + folder + QStringLiteral("'"));
  mpModel = new BrushPresetsModel(QDir(folder), this);
  mpView->SetModel(mpModel);
  connect(mpView, &BrushPresetsView::SelectionChanged, this, &PanelBrushPresets::ViewSelectionChanged);

  mpRemoteData = std::make_unique<RemoteData>();
  // The form's sizes fit one platform's font; texts in another font grow.
  GrowToText(this);
}

PanelBrushPresets::~PanelBrushPresets() = default;

void PanelBrushPresets::PainterInitializationFinished()
{
  mpModel->PainterInitializationFinished();
  mpView->PainterInitializationFinished();
}

// The scratch preset is reused across selections; only name, metadata and preview are replaced
// before decoding.
void PanelBrushPresets::ViewSelectionChanged(int idx)
{
  BrushPreset const* pPreset = mpModel->GetPreset(idx);
  if (!pPreset)
    return;
  mpScratch->mName = pPreset->mName;
  mpScratch->mMetadata = pPreset->mMetadata;
  mpScratch->mPreview = pPreset->mPreview;
  ApplySelectedPreset();
}

void PanelBrushPresets::ApplySelectedPreset()
{
  // Without a painter or a flame brush nothing happens, not even BrushParametersChanged.
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!pFlame)
    return;
  // Outputs of Decode; they start as transparent black and as a basic colour.
  ColorAuc color(0, 0, 0, 0);
  Gradient gradient(QColor(0, 0, 0, 0));
  bool isBasicColor = true;

  // Taken before decoding, since Decode writes straight into the live flame.
  FlameSnapshot before(*pFlame);
  const bool decoded = mpScratch->Decode(pFlame, mpUi->checkboxUseBlendingMode->isChecked(), &color, &gradient,
                                         &isBasicColor);
  if (!decoded) {
    before.Restore();
    ShowErrorMessage(QStringLiteral("Brush loading failed!"));
  }
  // Emitted on success and on failure alike, because a restore can change values too.
  emit BrushParametersChanged();
  // The colour of a preset that did not decode is no colour at all.
  if (!decoded || !mpUi->checkboxUseColor->isChecked())
    return;
  // Decode's isBasicColor chooses which of the two signals carries the colour.
  if (isBasicColor)
    emit ChangeBasicColor(color);
  else
    emit ChangeGradient(gradient);
}

void PanelBrushPresets::SaveNewBrush(QString name)
{
  if (!mPainter || !mPainter->GetViewport() || !mPainter->GetViewport()->GetCanvas())
    return;
  Image* pImage = mPainter->GetViewport()->GetCanvas()->GetImage();
  const bool colorUsed = mIsColorUsed();
  // A gradient set on the panel takes precedence over the painter's.
  Gradient const* pGradient = mpGradient ? mpGradient : mPainter->GetGradient();

  BrushPreset preset;
  preset.Encode(mPainter->GetBrushFlame(), mPainter->GetPalette()->GetBasicColor(), pGradient, colorUsed);
  preset.mPreview = QPixmap::fromImage(ImageToNewQImage(pImage, BoundingBox<int>()));
  MakeTitleFromIdentifier(preset.mName, name);
  try {
    mpModel->SavePreset(preset, true, nullptr);
  } catch (std::runtime_error const& e) {
    // The icon stays in brush-icon mode, to be saved again elsewhere.
    ShowErrorMessage(QString::fromStdString(e.what()));
    return;
  }
  mPainter->SetIsDrawingBrushIcon(false);
  // After a successful save the canvas is cleared to opaque black and the whole image is updated;
  // for a 64 by 64 image the box runs from 0,0 to 63,63.
  pImage->Fill(ColorAucPremul(0, 0, 0, 255));
  pImage->Update(BoundingBox<int>(0, 0, pImage->GetWidth() - 1, pImage->GetHeight() - 1));
}

// Publishing elsewhere blocks sharing until it ends.
void PanelBrushPresets::OnPublishBegin() { mpUi->buttonShare->setEnabled(false); }

void PanelBrushPresets::OnPublishEnd() { mpUi->buttonShare->setEnabled(true); }

void PanelBrushPresets::on_buttonNew_clicked()
{
  // Entering brush-icon mode is the only effect; SaveNewBrush leaves it after a successful save.
  if (mPainter)
    mPainter->SetIsDrawingBrushIcon(true);
}

void PanelBrushPresets::on_buttonDelete_clicked()
{
  const int row = mpView->SelectedRow();
  if (row < 0)
    return;
  const QString name = mpModel->data(mpModel->index(row), Qt::DisplayRole).toString();
  DialogQuestion question(GetProductName(), tr("Are you sure you want to delete the brush '%1'?").arg(name),
                          DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::Yes, this);
  question.exec();
  // The preset is removed only when the answer is Yes.
  if (question.GetResult() == DialogQuestion::Yes)
    mpModel->RemovePreset(row);
}

QString PanelBrushPresets::ShareDigest(QString const& email, QString const& brushName, QString const& salt)
{
  // The e-mail and brush name are joined, then the salt is appended, all as UTF-8, before the
  // SHA-256 hash is taken and Base32-encoded.
  const QByteArray text = (email + brushName).toUtf8() + salt.toUtf8();
  const std::vector<unsigned char> digest =
    Crypto::Hash<CryptoPP::SHA256>::FromString(std::string(text.constData(), static_cast<size_t>(text.size())));
  return QString::fromStdString(
    Crypto::Encoder<CryptoPP::Base32Encoder>::ToString(digest.data(), static_cast<int>(digest.size())));
}

QString PanelBrushPresets::ShareEmail()
{
  Settings settings;
  // The gallery address wins when it is not blank after trimming; otherwise the general address is
  // used, which may also be empty.
  const QString gallery = settings.value(QStringLiteral("gallery/email"), QString()).toString().trimmed();
  if (!gallery.isEmpty())
    return gallery;
  return settings.value(QStringLiteral("email"), QString()).toString().trimmed();
}

void PanelBrushPresets::on_buttonShare_clicked()
{
  const int row = mpView->SelectedRow();
  BrushPreset const* pPreset = mpModel->GetPreset(row);
  if (!pPreset)
    return;
  const QString name = pPreset->mName;
  // The e-mail address leaves the machine: only an explicit Yes sends it.
  DialogQuestion question(GetProductTitle(), tr("Share the brush \"%1\" in the online Brushes library?").arg(name),
                          DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::Yes, this);
  question.exec();
  if (question.GetResult() != DialogQuestion::Yes)
    return;

  // A file of our own in the shared temporary folder, gone when we return.
  // Its name is taken while it is open: only then is it a file with a name.
  QByteArray image;
  {
    QTemporaryFile exported(GetTempLocation() + QStringLiteral("/brenvik_shared_brush_XXXXXX.png"));
    const QString path = exported.open() ? exported.fileName() : QString();
    exported.close();
    QFile written(path);
    // The preset is written through the path and read back, so the bytes sent are exactly the
    // exported file; any failing step leaves image empty.
    if (!path.isEmpty() && pPreset->SaveToFile(path) && written.open(QIODevice::ReadOnly))
      image = written.readAll();
    if (image.isEmpty()) {
      ShowWarningMessage(QStringLiteral("Unable to export the brush preset."));
      return;
    }
  }

  // Disabled until one of the callbacks runs or Post reports failure.
  mpUi->buttonShare->setEnabled(false);
  QString author;
  QString website;
  {
    Settings settings;
    settings.beginGroup(QStringLiteral("gallery"));
    author = settings.value(QStringLiteral("author"), QString()).toString();
    website = settings.value(QStringLiteral("website"), QString()).toString();
  }
  const QString email = ShareEmail();

  auto* pForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("brushname"), name));
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("username"), author));
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("website"), website));
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("email"), email));
  // The digest ties the sent address and brush name to the salt.
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("hash"), ShareDigest(email, name, DigestSalt())));
  AppendClientInfoParts(*pForm);
  QHttpPart imagePart;
  imagePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
  imagePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                      QStringLiteral("form-data; name=\"image\"; filename=\"image.png\""));
  imagePart.setBody(image);
  pForm->append(imagePart);

  // An empty reply text counts as success; any other text is shown to the user.
  const auto onBody = [this](QByteArray const& body) {
    mpUi->buttonShare->setEnabled(true);
    const QString reply = ServiceReplyText(body);
    if (reply.isEmpty())
      ShowInfoMessage(QStringLiteral("Your brush was succesfully shared."));
    else
      ShowServiceReply(reply);
  };
  // The second argument is ignored; only the error code is shown.
  const auto onError = [this](int error, int) {
    mpUi->buttonShare->setEnabled(true);
    ShowConnectionError(tr("Unable to connect to the %1 Brush Library.").arg(GetProductName()), error);
  };
  // When Post reports failure, the button is enabled again here.
  if (!mpRemoteData->Post(GetBrushUploadUrl(), pForm, onBody, onError, SHARE_TIMEOUT_MS))
    mpUi->buttonShare->setEnabled(true);
}
