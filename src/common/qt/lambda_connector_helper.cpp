/*
 * Forwards a named signal to a stored function through the trigger slot, connected once by its
 * string signature.
 */
#include "lambda_connector_helper.h"

#include <utility>

LambdaConnectorHelper::LambdaConnectorHelper(QObject* sender, const QString& signal, std::function<void()> function)
  : QObject(sender), mSignal(signal), mFunction(std::move(function))
{
  mConnected = bool(connect(sender, mSignal.toLatin1().constData(), this, SLOT(trigger())));
}

void LambdaConnectorHelper::trigger()
{
  mFunction();
}
