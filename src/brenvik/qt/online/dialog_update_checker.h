#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include "remote_data.h"

#include "dialog_update_checker_mode.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

class QAbstractButton;
class Ui_DialogUpdateChecker;

// A notice page as rich text that reads no resources: an <img> naming a
// local file or a device is never opened.
class NoticeDocument : public QTextDocument
{
  Q_OBJECT

public:
  explicit NoticeDocument(QObject* pParent = nullptr);
  // The page without its images and background pictures, as HTML that a
  // label can show without reading anything.
  static QString WithoutResources(QString const& html);

protected:
  QVariant loadResource(int type, QUrl const& name) override;
};

// Update and upgrade notices. A notice is stored in the settings group of
// its kind ("update", "upgrade"); while its version is above the program's,
// each start announces it with GotUpdate, the main window lists it in the
// Help menu and pops it up once in this dialog. Check also asks the service
// for news of both kinds; a reply with a page brings a new notice.
class DialogUpdateChecker : public QDialog
{
  Q_OBJECT

public:
  // Largest notice page that is stored: it is shown as rich text.
  static constexpr qint64 MAX_PAGE_BYTES = 256 * 1024;

  // What a check's reply says.
  struct Notice
  {
    DialogUpdateCheckerMode::Enum mode = DialogUpdateCheckerMode::Update;
    int version = 0;
    int dataVersion = 0;
    QString html;
    QString urlOk;
    QString buttonOk;
    QString buttonCancel;
    QString menuItem;
    bool showPopup = true;
    bool addToMenu = true;
  };

  explicit DialogUpdateChecker(QWidget* pParent = nullptr);
  ~DialogUpdateChecker() override;

  DialogUpdateChecker(DialogUpdateChecker const&) = delete;
  DialogUpdateChecker& operator=(DialogUpdateChecker const&) = delete;

  // The start-up check: announces every stored notice that is still newer
  // than the program, update first, then asks the service for both kinds.
  void Check();
  // Posts the check of a kind; its reply goes to ParseReply, a failure is
  // silent.
  void SendRequest(DialogUpdateCheckerMode::Enum mode, QString const& address);
  // Reads the reply's keys and fetches the notice's page, which StoreReply
  // then keeps; a reply without a page changes nothing.
  void ParseReply(DialogUpdateCheckerMode::Enum mode, QByteArray const& body);
  // Stores a notice newer than the program with its page and announces it.
  void StoreReply(Notice const& notice, QByteArray const& page);
  // The address of a notice page: under the interface base, or empty when
  // the path would lead anywhere else.
  static QString PageAddress(QString const& path);
  // The client of the checks and pages.
  RemoteData& GetRemoteData() { return mRemoteData; }
  // The notice asks for a pop-up and has not been seen.
  bool ShouldShowPopup(DialogUpdateCheckerMode::Enum mode) const;
  // The Help menu text of the notice; empty when it wants no menu item.
  QString MenuItemText(DialogUpdateCheckerMode::Enum mode) const;

  // The address the OK button opens, as last loaded.
  QString GetUrlOk() const { return mUrlOk; }

  // "update", "upgrade"; empty for any other value.
  static QString GroupName(int mode);

signals:
  void GotUpdate(DialogUpdateCheckerMode::Enum mode);

public slots:
  // Shows the notice modally (unless the dialog is up already) and marks it
  // seen.
  void Exec(DialogUpdateCheckerMode::Enum mode);
  void ExecUpdate() { Exec(DialogUpdateCheckerMode::Update); }
  void ExecUpgrade() { Exec(DialogUpdateCheckerMode::Upgrade); }
  // Opens the notice's address in the browser without showing the dialog.
  void OpenUrl(DialogUpdateCheckerMode::Enum mode);
  void OpenUrlUpdate() { OpenUrl(DialogUpdateCheckerMode::Update); }
  void OpenUrlUpgrade() { OpenUrl(DialogUpdateCheckerMode::Upgrade); }
  void on_buttonBox_clicked(QAbstractButton* pButton);
  void OnRejected();

private:
  void LoadNotice(DialogUpdateCheckerMode::Enum mode);
  // Only web pages reach the browser: the address is stored from a reply.
  void OpenUrlOk() const;

  Ui_DialogUpdateChecker* mpUi;
  RemoteData mRemoteData;
  QString mUrlOk;
  int mMode = 0;
};
