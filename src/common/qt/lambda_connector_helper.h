#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Runs a function when a sender's signal fires. The helper is the sender's
// child, so it lives exactly as long as the sender.
class LambdaConnectorHelper : public QObject
{
  Q_OBJECT

public:
  // signal: the signal's signature in the string form SIGNAL() gives.
  LambdaConnectorHelper(QObject* sender, const QString& signal, std::function<void()> function);

  // Whether the signal could be connected (false for an unknown signal).
  bool IsConnected() const { return mConnected; }
  const QString& GetSignal() const { return mSignal; }

public slots:
  void trigger();

private:
  bool mConnected = false;
  QString mSignal;
  std::function<void()> mFunction;
};
