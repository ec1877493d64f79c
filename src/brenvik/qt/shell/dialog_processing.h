#pragma once

#include <QDialog>
#include <QString>

class Ui_DialogProcessing;

// The modal progress window of long canvas work: a text above a progress
// bar. The user cannot close it; Esc only asks the owner to stop
// (Canceled()), and the owner ends it with close() once the work is over.
//
// Start() runs the window modally and returns after close(). In tests it
// runs through the modal seam (SetModalDialogHook): the hook gets the
// dialog while it is running and decides whether Start returns at once
// (the dialog stays running until close()) or only after close().
class DialogProcessing : public QDialog
{
  Q_OBJECT

public:
  explicit DialogProcessing(QWidget* pParent = nullptr);
  ~DialogProcessing() override;

  DialogProcessing(DialogProcessing const&) = delete;
  DialogProcessing& operator=(DialogProcessing const&) = delete;

  // Resets the bar to 0, shows text and runs until close().
  void Start(const QString& text);
  void SetText(const QString& text);
  // The minimum stays 0; a negative maximum counts as 0 (busy indicator).
  void SetMaximum(int maximum);
  // A value outside the bar's range leaves the bar as it is.
  void Increment(int steps);
  void SetValue(int value);

  // Between Start() and close().
  bool IsRunning() const { return mRunning; }

signals:
  void Canceled();

public slots:
  // The only way to end Start(): puts the label back to "Processing..." and
  // closes the window.
  void close();

protected:
  void keyPressEvent(QKeyEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  // accept(), reject() and done() end nothing unless close() asked.
  void done(int result) override;

private:
  // Centres the window over the window it reports to.
  void PlaceOverParent();

  Ui_DialogProcessing* mpUi;
  bool mClosing;
  bool mRunning;
};
