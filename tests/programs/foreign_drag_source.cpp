// Another program for the drop tests: a small window that, once pressed,
// starts a drag offering the data it was given, as a program the artist
// drags a picture from does. The data reaches the window it is dropped on
// through the window system alone, as any other program's would.
//
//   foreign_drag_source X Y TYPE FILE [TYPE FILE ...]
//
// The window sits at X, Y of the screen. Each TYPE is offered with the bytes
// of its FILE; an empty file offers the type and hands over no bytes, as a
// program that fails to give its data does. The program says, one line
// each: "ready" once its window is shown, "dragging" when the drag starts,
// "action N" whenever the target's answer changes (1 for a copy it would
// take) and "dropped" once it has let go. The target reads the data after
// that, so the program stays to hand it over until its input is closed.
#include <cstdio>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

namespace
{
void Say(QByteArray const& line)
{
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

using Offer = std::pair<QString, QByteArray>;

class DragSource : public QWidget
{
public:
  explicit DragSource(std::vector<Offer> offers) : mOffers(std::move(offers))
  {
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Drag source"));
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter(this).fillRect(rect(), Qt::darkGreen);
    if (!mShown) {
      mShown = true;
      Say("ready");
    }
  }

  void mousePressEvent(QMouseEvent* pEvent) override
  {
    if (pEvent->button() != Qt::LeftButton || mDragging)
      return;
    mDragging = true;
    // The drag and its data belong to this window.
    auto* pDrag = new QDrag(this);
    auto* pData = new QMimeData;
    for (Offer const& offer : mOffers)
      pData->setData(offer.first, offer.second);
    pDrag->setMimeData(pData);
    QObject::connect(pDrag, &QDrag::actionChanged,
                     [](Qt::DropAction action) { Say("action " + QByteArray::number(int(action))); });
    Say("dragging");
    pDrag->exec(Qt::CopyAction);
    Say("dropped");
  }

private:
  std::vector<Offer> mOffers;
  bool mShown = false;
  bool mDragging = false;
};
} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  bool xOk = false;
  bool yOk = false;
  const int x = args.value(0).toInt(&xOk);
  const int y = args.value(1).toInt(&yOk);
  if (!xOk || !yOk || args.size() < 4 || args.size() % 2 != 0) {
    std::fputs("usage: foreign_drag_source X Y TYPE FILE [TYPE FILE ...]\n", stderr);
    return 2;
  }
  std::vector<Offer> offers;
  for (int i = 2; i < args.size(); i += 2) {
    QFile file(args[i + 1]);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(args[i + 1]));
      return 2;
    }
    offers.emplace_back(args[i], file.readAll());
  }
  DragSource source(std::move(offers));
  source.setGeometry(x, y, 60, 60);
  source.show();
  // Closed input ends the program.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  return app.exec();
}
