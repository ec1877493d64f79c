#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include "brush_flame.h"
#include "canvas.h"
#include "editor_path.h"
#include "glwidget.h"
#include "gradient.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "menu_fixture.h"
#include "painter_core.h"

namespace
{
// The text as a menu shows it: "&&" is one ampersand, "&x" marks x.
QString ShownText(const QString& text)
{
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size())
      ++i;
    shown += text[i];
  }
  return shown;
}

class MenuDialogs : public MenuFixture
{
protected:
  // Every dialog of the menus, the vector commands' questions and the
  // canvas's single-stroke question, each shown and checked.
  void CheckEveryDialog();
};

// Every label of the shown dialog lies inside it, as large as its text
// needs: a wrapped one as high as its text at its width, any other as wide
// and as high as its text.
void ExpectLabelsFit(QDialog& dialog, const QString& where)
{
  for (QLabel* pLabel : dialog.findChildren<QLabel*>()) {
    if (pLabel->text().isEmpty() || !pLabel->isVisibleTo(&dialog))
      continue;
    const QString name = where + QStringLiteral(" ") + pLabel->objectName() + QStringLiteral(": ") + pLabel->text();
    SCOPED_TRACE(name.toStdString());
    const QRect box(pLabel->mapTo(&dialog, QPoint(0, 0)), pLabel->size());
    EXPECT_TRUE(dialog.rect().contains(box)) << "label at " << box.x() << "," << box.y() << " " << box.width()
                                             << " x " << box.height() << " in " << dialog.width() << " x "
                                             << dialog.height();
    if (pLabel->wordWrap()) {
      EXPECT_GE(pLabel->height(), pLabel->heightForWidth(pLabel->width())) << "width " << pLabel->width();
    } else {
      EXPECT_GE(pLabel->width(), pLabel->sizeHint().width());
      EXPECT_GE(pLabel->height(), pLabel->sizeHint().height());
    }
  }
}

// Shows the dialog as its run would, checks it (every page of a paged
// dialog) and dismisses it.
void ShowAndCheck(QDialog& dialog)
{
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QString className = QString::fromLatin1(dialog.metaObject()->className());
  if (auto* pPages = dialog.findChild<QStackedWidget*>(QStringLiteral("pages"))) {
    for (int page = 0; page < pPages->count(); ++page) {
      pPages->setCurrentIndex(page);
      QCoreApplication::processEvents();
      ExpectLabelsFit(dialog, className + QStringLiteral(" page ") + QString::number(page));
    }
  } else {
    ExpectLabelsFit(dialog, className);
  }
  dialog.reject();
  dialog.hide();
}

void MenuDialogs::CheckEveryDialog()
{
  mDialogs.SetFallback([](QDialog& dialog) { ShowAndCheck(dialog); });
  for (const char* entry : {"&New...", "Imag&e Size...", "P&references...", "&About Brenvik", "&Publish...",
                            "&Send Feedback...", "&Blur", "&Glow"}) {
    SCOPED_TRACE(entry);
    Run(entry);
  }
  // A stroke drawn in line mode: each vector command asks first, then shows
  // its detail dialog. Only while the entries run: no tick sees the bare
  // point.
  LayerManager* pLayers = Canvas()->GetLayerManager();
  LayerEditable* pVector = pLayers->AddNewEditableLayer();
  ASSERT_NE(nullptr, pVector);
  EditorPath* pPath = pVector->GetEditorPath();
  BrushFlame* pFlame = Canvas()->GetBrushFlame();
  pPath->mPaintParams.Set(pFlame->mParameters, pFlame->mStrings.GetParameters(), Gradient(QColor(Qt::white)), QColor(Qt::white),
                          false);
  pPath->mPaintParams.mBrushFlameParameters.GetBool(BrushFlameParameterIds::DO_FILL)->mValue = false;
  pPath->mPoints.push_back(EditorPoint{});
  const std::size_t before = mDialogs.Runs().size();
  Entry("&Hires render...")->trigger();
  Entry("&Export Layer to SVG...")->trigger();
  pPath->mPoints.clear();
  EXPECT_EQ(before + 4, mDialogs.Runs().size()) << "two questions, two detail dialogs";
  // The question before a second stroke on a vector layer.
  Canvas()->GetCore()->mHooks.askSingleStroke();
  EXPECT_EQ(before + 5, mDialogs.Runs().size());
}

TEST_F(MenuDialogs, EveryDialogShowsItsWholeTextAtTheDefaultFont)
{
  ASSERT_TRUE(Show());
  CheckEveryDialog();
}

TEST_F(MenuDialogs, EveryDialogShowsItsWholeTextAtOneAndAHalfTimesTheFont)
{
  const QFont previous = QApplication::font();
  QFont large = previous;
  large.setPointSizeF(previous.pointSizeF() * 1.5);
  QApplication::setFont(large);
  ASSERT_TRUE(Show());
  CheckEveryDialog();
  mpWindow.reset();
  QApplication::setFont(previous);
}

// Image Size shows the percentage the artwork was made with, on a size
// where its pixels fall short of it (10 % of 1024 x 768 is 89 pixels, which
// is 9.93 %).
TEST_F(MenuDialogs, ImageSizeShowsTheSafeBoundaryTheArtworkWasMadeWith)
{
  ASSERT_TRUE(Show());
  struct Case
  {
    int width, height, percent;
  };
  for (Case c : {Case{1024, 768, 1}, {1024, 768, 3}, {1024, 768, 10}, {1024, 768, 15}, {1024, 768, 25},
                 {1024, 768, 33}, {1000, 500, 15}, {1000, 500, 25}, {640, 480, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.percent << " %");
    mDialogs.Queue([c](QDialog& dialog) {
      dialog.findChild<QSpinBox*>(QStringLiteral("spinboxWidth"))->setValue(c.width);
      dialog.findChild<QSpinBox*>(QStringLiteral("spinboxHeight"))->setValue(c.height);
      dialog.findChild<QSpinBox*>(QStringLiteral("spinboxSafeBoundary"))->setValue(c.percent);
      dialog.accept();
    });
    Run("&New...");
    ::Canvas* pCanvas = Canvas()->GetCanvas();
    ASSERT_TRUE(TickUntil([&] { return pCanvas->GetWidth() - 2 * pCanvas->mSafeBoundary == c.width; }));

    int shown = -1;
    mDialogs.Queue([&shown](QDialog& dialog) {
      shown = dialog.findChild<QSpinBox*>(QStringLiteral("spinboxSafeBoundary"))->value();
      dialog.reject();
    });
    Run("Imag&e Size...");
    EXPECT_EQ(c.percent, shown);
  }
}

// Each single ampersand of a menu entry marks a key letter, never a blank;
// the Edit menu's tool entry shows its literal ampersand.
TEST_F(MenuDialogs, MenuTextsShowTheirAmpersands)
{
  ASSERT_TRUE(Show());
  QAction* pEntry = nullptr;
  for (QAction* pMenu : mpWindow->menuBar()->actions()) {
    ASSERT_NE(nullptr, pMenu->menu());
    for (QAction* pAction : pMenu->menu()->actions()) {
      const QString text = pAction->text();
      if (ShownText(text) == QStringLiteral("Add & Remove Tool"))
        pEntry = pAction;
      for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
          continue;
        ASSERT_LT(i + 1, text.size()) << text.toStdString();
        if (text[i + 1] == QLatin1Char('&')) {
          ++i;
          continue;
        }
        EXPECT_TRUE(text[i + 1].isLetterOrNumber()) << text.toStdString() << ": a mark on a blank";
      }
    }
  }
  ASSERT_NE(nullptr, pEntry) << "no entry shows \"Add & Remove Tool\"";
  EXPECT_EQ(QKeySequence(QStringLiteral("Alt+A")), QKeySequence::mnemonic(pEntry->text()));
}

// The About box opens centred over the main window, with a title bar to
// close it by.
TEST_F(MenuDialogs, AboutOpensCentredOverTheWindow)
{
  ASSERT_TRUE(Show());
  mpWindow->move(200, 150);
  QCoreApplication::processEvents();
  QRect seen;
  Qt::WindowFlags flags;
  mDialogs.Queue([&seen, &flags](QDialog& dialog) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    seen = dialog.frameGeometry();
    flags = dialog.windowFlags();
    dialog.reject();
    dialog.hide();
  });
  Run("&About Brenvik");
  ASSERT_TRUE(seen.isValid());
  const QPoint centre = mpWindow->frameGeometry().center();
  EXPECT_LE(std::abs(seen.center().x() - centre.x()), 2) << seen.center().x() << " vs " << centre.x();
  EXPECT_LE(std::abs(seen.center().y() - centre.y()), 2) << seen.center().y() << " vs " << centre.y();
  EXPECT_TRUE(mpWindow->screen()->availableGeometry().contains(seen));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

} // namespace
