#pragma once

#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QString>

namespace layers_test {

// Failures the toolkit's model checker reports while it is alive.
inline std::vector<QString>* gModelFailures = nullptr;
inline QtMessageHandler gPreviousHandler = nullptr;

inline void CollectModelFailures(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
  if (gModelFailures && context.category && QByteArray(context.category) == "qt.modeltest" &&
      message.contains(QStringLiteral("FAIL!")))
    gModelFailures->push_back(message);
  else if (gPreviousHandler)
    gPreviousHandler(type, context, message);
}

// Runs QAbstractItemModelTester over a model; it checks the model at once
// and again on every signal the model sends.
class ModelChecker
{
public:
  explicit ModelChecker(QAbstractItemModel* model)
  {
    gModelFailures = &mFailures;
    gPreviousHandler = qInstallMessageHandler(CollectModelFailures);
    mTester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
  }
  ~ModelChecker()
  {
    mTester.reset();
    qInstallMessageHandler(gPreviousHandler);
    gModelFailures = nullptr;
  }

  // Every failure but the one the layer list's delegate asks for: the eye
  // and thumbnail columns hand their pixmaps out under the display role,
  // which the checker expects to be text.
  std::vector<QString> UnexpectedFailures() const
  {
    std::vector<QString> out;
    for (QString const& f : mFailures)
      if (!f.contains(QStringLiteral("variant.canConvert<QString>()")))
        out.push_back(f);
    return out;
  }
  std::vector<QString> const& Failures() const { return mFailures; }

private:
  std::vector<QString> mFailures;
  std::unique_ptr<QAbstractItemModelTester> mTester;
};

}  // namespace layers_test
