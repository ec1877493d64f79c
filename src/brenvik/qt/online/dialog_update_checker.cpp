/*
 * Checks two channels, update and upgrade, each kept in its own settings group. Check first
 * announces again any stored notice newer than the running version, then posts the running version
 * to both check addresses. A reply names a page, which is fetched from the interface host;
 * StoreReply records it with its texts and resets "seen" when it is new or changed. The dialog
 * later reads a group back: ShouldShowPopup and MenuItemText decide how it is offered, Exec marks
 * it seen and shows its page without images or background pictures, and Ok opens its address only
 * when that is a web page.
 */
#include "dialog_update_checker.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHttpMultiPart>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <utility>
#include <vector>

#include "ui_dialog_update_checker.h"

#include "application_constants.h"
#include "application_paths.h"
#include "config_file.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "qt_helpers.h"
#include "service_reply.h"
#include "settings.h"
#include "web_address.h"

namespace {

// Stored truth values: false for an empty text, "0" or "false".
bool StoredBool(Settings const& settings, char const* key, char const* defaultValue)
{
  // The default is a text as well, so a missing key reads the way its stored form would; for
  // example, "1" gives true.
  return settings.value(QString::fromLatin1(key), QString::fromLatin1(defaultValue)).toBool();
}

} // namespace

NoticeDocument::NoticeDocument(QObject* pParent) : QTextDocument(pParent) {}

// Nothing is ever read for a notice.
QVariant NoticeDocument::loadResource(int, QUrl const&)
{
  return QVariant();
}

QString NoticeDocument::WithoutResources(QString const& html)
{
  // Parsing into a NoticeDocument rather than a plain QTextDocument means that even the parse
  // loads no resource.
  NoticeDocument document;
  document.setHtml(html);
  // Images go, and with them every address the label would read; last
  // first, so the earlier positions stay.
  std::vector<std::pair<int, int>> images;
  // Positions are collected first, because removing text while the fragments are being walked
  // would break the iteration.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
        images.emplace_back(it.fragment().position(), it.fragment().length());
  QTextCursor cursor(&document);
  // For example, with images at (3,1) and (10,1), removing the one at 10 first leaves position 3
  // unchanged.
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    cursor.setPosition(image->first);
    cursor.setPosition(image->first + image->second, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  // The markup is regenerated from the pruned document; the background attributes and properties
  // are then removed from that text, so that, for example, <td background="x.png"> becomes <td>.
  QString safe = document.toHtml();
  // Background pictures of tables, cells and blocks.
  static const QRegularExpression backgrounds(
    QStringLiteral("\\sbackground\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)|background-image\\s*:[^;\"]*;?"),
    QRegularExpression::CaseInsensitiveOption);
  safe.remove(backgrounds);
  return safe;
}

DialogUpdateChecker::DialogUpdateChecker(QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogUpdateChecker)
{
  mpUi->setupUi(this);
  // The cap applies to the check replies and to the fetched notice pages alike, since both go
  // through this one client.
  mRemoteData.SetMaxReplyBytes(MAX_PAGE_BYTES);
  // Every rejection, whether by Cancel, Escape or closing the window, tells the user where to find
  // the notice later.
  connect(this, &QDialog::rejected, this, &DialogUpdateChecker::OnRejected);
}

DialogUpdateChecker::~DialogUpdateChecker()
{
  delete mpUi;
}

QString DialogUpdateChecker::GroupName(int mode)
{
  switch (mode) {
  case DialogUpdateCheckerMode::Update: return QStringLiteral("update");
  case DialogUpdateCheckerMode::Upgrade: return QStringLiteral("upgrade");
  // Any other mode gives an empty group name.
  default: return QString();
  }
}

void DialogUpdateChecker::Check()
{
  for (DialogUpdateCheckerMode::Enum mode : {DialogUpdateCheckerMode::Update, DialogUpdateCheckerMode::Upgrade}) {
    Settings settings;
    settings.beginGroup(GroupName(mode));
    const int version = VariantToInt(settings.value(QStringLiteral("version")), 0);
    settings.endGroup();
    // A stored version of 0 means no notice is stored. A stored 120 against a running 110 emits
    // GotUpdate before any network answer, so a known notice is offered even when the check fails.
    if (version != 0 && GetVersionNumber() < version)
      emit GotUpdate(mode);
  }
  // Failures of both requests are ignored, since their error callbacks are empty.
  SendRequest(DialogUpdateCheckerMode::Update, GetUpdateCheckUrl());
  SendRequest(DialogUpdateCheckerMode::Upgrade, GetUpgradeCheckUrl());
}

void DialogUpdateChecker::SendRequest(DialogUpdateCheckerMode::Enum mode, QString const& address)
{
  auto* pForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("version"), QString::number(GetVersionNumber())));
  mRemoteData.Post(
    address, pForm, [this, mode](QByteArray const& body) { ParseReply(mode, body); }, [](int, int) {}, 0);
}

QString DialogUpdateChecker::PageAddress(QString const& path)
{
  const QUrl base(GetAppInterfaceUrl());
  const QUrl page(GetAppInterfaceUrl() + QLatin1Char('/') + path);
  if (!page.isValid() || page.scheme() != base.scheme() || page.host() != base.host() ||
      page.port() != base.port() || !page.userInfo().isEmpty())
    return QString();
  return page.toString();
}

void DialogUpdateChecker::ParseReply(DialogUpdateCheckerMode::Enum mode, QByteArray const& body)
{
  const QString text = ServiceReplyText(body);
  // An empty reply ends the check for this mode silently.
  if (text.isEmpty())
    return;
  const ConfigFile reply(text);
  Notice notice;
  notice.mode = mode;
  notice.version = reply.GetInt(QStringLiteral("version"), 0);
  notice.dataVersion = reply.GetInt(QStringLiteral("data_version"), 0);
  notice.html = reply.GetString(QStringLiteral("html"), QString());
  // Missing keys fall back to the product page and to English button and menu texts; the popup and
  // the menu entry default to on.
  notice.urlOk = reply.GetString(QStringLiteral("url_ok"), GetProductPageUrl());
  notice.buttonOk = reply.GetString(QStringLiteral("button_ok"), QStringLiteral("Download"));
  notice.buttonCancel = reply.GetString(QStringLiteral("button_cancel"), QStringLiteral("Not now"));
  notice.menuItem = reply.GetString(QStringLiteral("menu_item"), QStringLiteral("Update"));
  notice.showPopup = reply.GetBool(QStringLiteral("show_popup"), true);
  notice.addToMenu = reply.GetBool(QStringLiteral("add_to_menu"), true);
  // Without a page path nothing is fetched, stored or announced.
  if (notice.html.isEmpty())
    return;
  const QString page = PageAddress(notice.html);
  if (page.isEmpty())
    return;
  mRemoteData.Get(
    page, [this, notice](QByteArray const& pageBody) { StoreReply(notice, pageBody); }, [](int, int) {}, 0);
}

void DialogUpdateChecker::StoreReply(Notice const& notice, QByteArray const& page)
{
  const QString pageText = ServiceReplyText(page);
  // Only a version newer than the running one is stored.
  if (notice.version == 0 || notice.version <= GetVersionNumber())
    return;
  {
    Settings settings;
    settings.beginGroup(GroupName(notice.mode));
    const int storedVersion = VariantToInt(settings.value(QStringLiteral("version")), 0);
    // "seen" is reset for a newer version, for the same version with a newer data version, or when
    // the notice asks for a popup the stored one had off. For example, stored 120/3 with notice
    // 120/4 gives "0"; notice 120/3 with the popup on in both keeps "seen".
    if (storedVersion < notice.version) {
      settings.setValue(QStringLiteral("seen"), QStringLiteral("0"));
    } else {
      const int storedData = VariantToInt(settings.value(QStringLiteral("data_version")), 0);
      if (storedData < notice.dataVersion)
        settings.setValue(QStringLiteral("seen"), QStringLiteral("0"));
      else if (notice.showPopup && !StoredBool(settings, "show_popup", "1"))
        settings.setValue(QStringLiteral("seen"), QStringLiteral("0"));
    }
    // Every value is stored as text, with the truth values as "1" or "0" for StoredBool.
    settings.setValue(QStringLiteral("version"), QString::number(notice.version));
    settings.setValue(QStringLiteral("data_version"), QString::number(notice.dataVersion));
    settings.setValue(QStringLiteral("html"), pageText);
    settings.setValue(QStringLiteral("url_ok"), notice.urlOk);
    settings.setValue(QStringLiteral("button_ok"), notice.buttonOk);
    settings.setValue(QStringLiteral("button_cancel"), notice.buttonCancel);
    settings.setValue(QStringLiteral("menu_item"), notice.menuItem);
    settings.setValue(QStringLiteral("show_popup"), notice.showPopup ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(QStringLiteral("add_to_menu"), notice.addToMenu ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // Emitted after the group is written, so listeners read the new values.
  emit GotUpdate(notice.mode);
}

bool DialogUpdateChecker::ShouldShowPopup(DialogUpdateCheckerMode::Enum mode) const
{
  Settings settings;
  settings.beginGroup(GroupName(mode));
  if (!StoredBool(settings, "show_popup", "1"))
    return false;
  // "seen" defaults to "0", so a freshly stored group pops up.
  return !StoredBool(settings, "seen", "0");
}

QString DialogUpdateChecker::MenuItemText(DialogUpdateCheckerMode::Enum mode) const
{
  Settings settings;
  settings.beginGroup(GroupName(mode));
  if (!StoredBool(settings, "add_to_menu", "1"))
    return QString();
  // An empty text means no menu entry for this mode.
  return settings.value(QStringLiteral("menu_item"), QString()).toString();
}

void DialogUpdateChecker::LoadNotice(DialogUpdateCheckerMode::Enum mode)
{
  mMode = mode;
  Settings settings;
  settings.beginGroup(GroupName(mode));
  // The page is the service's: shown as rich text, it must read nothing.
  mpUi->label->setText(NoticeDocument::WithoutResources(settings.value(QStringLiteral("html"), QString()).toString()));
  if (QPushButton* pOk = mpUi->buttonBox->button(QDialogButtonBox::Ok))
    pOk->setText(settings.value(QStringLiteral("button_ok"), QString()).toString());
  if (QPushButton* pCancel = mpUi->buttonBox->button(QDialogButtonBox::Cancel))
    pCancel->setText(settings.value(QStringLiteral("button_cancel"), QString()).toString());
  QString title = settings.value(QStringLiteral("menu_item"), QString()).toString();
  // A trailing "..." is cut for the title, so "Update..." becomes "Update".
  title.remove(QRegularExpression(QStringLiteral("\\.\\.\\.$")));
  setWindowTitle(title);
  mUrlOk = settings.value(QStringLiteral("url_ok"), GetProductPageUrl()).toString();
}

void DialogUpdateChecker::Exec(DialogUpdateCheckerMode::Enum mode)
{
  // A dialog already on screen is not opened a second time.
  if (isVisible())
    return;
  {
    Settings settings;
    settings.beginGroup(GroupName(mode));
    // Marked seen before showing, so ShouldShowPopup turns false even if the notice is cancelled.
    settings.setValue(QStringLiteral("seen"), QStringLiteral("1"));
  }
  LoadNotice(mode);
  // Centred with the size it is shown at.
  GrowToFitContents(*this);
  if (QWidget* pParent = MessageBoxParent()) {
    const QSize outer = pParent->size();
    const QSize own = size();
    // For example, a parent of 801x601 and a dialog of 401x201 give (400-200, 300-100), which is
    // (200, 200).
    move((outer.width() - 1) / 2 - (own.width() - 1) / 2, (outer.height() - 1) / 2 - (own.height() - 1) / 2);
  }
  ExecModal(*this);
}

void DialogUpdateChecker::OpenUrl(DialogUpdateCheckerMode::Enum mode)
{
  // Loads the group so that mMode and mUrlOk follow it, without showing the dialog.
  LoadNotice(mode);
  OpenUrlOk();
}

void DialogUpdateChecker::OpenUrlOk() const
{
  const QUrl url(mUrlOk);
  if (IsWebPageAddress(url))
    QDesktopServices::openUrl(url);
}

void DialogUpdateChecker::on_buttonBox_clicked(QAbstractButton* pButton)
{
  // Ok opens the address and accepts; any other button rejects, which shows the hint about the
  // menu.
  if (mpUi->buttonBox->standardButton(pButton) == QDialogButtonBox::Ok) {
    OpenUrlOk();
    accept();
  } else {
    reject();
  }
}

void DialogUpdateChecker::OnRejected()
{
  // The group name, "update" or "upgrade", serves as the verb; the menu text is empty when that
  // menu entry is off.
  ShowInfoMessage(tr("You can %1 later from the main menu:\nHelp -> %2.")
                    .arg(GroupName(mMode), MenuItemText(static_cast<DialogUpdateCheckerMode::Enum>(mMode))));
}
