/*
 * Checks the about dialog as built from its form: the window title, size and title-bar flags, then
 * the exact top-to-bottom sequence of labels, spacers and the centred website button row, then the
 * version, logo and credit texts. A second test calls the website slot both directly and through
 * the button. It checks the URL handed to UrlOpenRecorder, which is formed from the site_url
 * setting written inside a SettingsSandbox. The last test runs exec() through ModalDialogDriver,
 * whose queued Dismiss answers the run and whose record keeps the run's class name and title.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dialog_about.h"
#include "modal_dialog_driver.h"
#include "settings_sandbox.h"
#include "url_open_recorder.h"

namespace {

// Asserts that the item is a spacer with a 20 wide size hint of the given height, Minimum across
// and Expanding down; index only labels failure messages. The ASSERT returns from this helper
// alone, so the calling loop goes on to the next item.
void ExpectVerticalSpacer(QLayoutItem* pItem, int height, int index)
{
  QSpacerItem* pSpacer = pItem->spacerItem();
  ASSERT_NE(nullptr, pSpacer) << "item " << index;
  EXPECT_EQ(QSize(20, height), pSpacer->sizeHint()) << "item " << index;
  EXPECT_EQ(QSizePolicy::Minimum, pSpacer->sizePolicy().horizontalPolicy()) << "item " << index;
  EXPECT_EQ(QSizePolicy::Expanding, pSpacer->sizePolicy().verticalPolicy()) << "item " << index;
}

// Counterpart for the button row's side spacers: a 40 x 20 hint, Expanding across and Minimum
// down, so both sides grow equally and the button stays centred.
void ExpectHorizontalSpacer(QLayoutItem* pItem)
{
  QSpacerItem* pSpacer = pItem->spacerItem();
  ASSERT_NE(nullptr, pSpacer);
  EXPECT_EQ(QSize(40, 20), pSpacer->sizeHint());
  EXPECT_EQ(QSizePolicy::Expanding, pSpacer->sizePolicy().horizontalPolicy());
  EXPECT_EQ(QSizePolicy::Minimum, pSpacer->sizePolicy().verticalPolicy());
}

TEST(AboutDialog, VersionPlacementAndLayout)
{
  DialogAbout dialog;
  EXPECT_EQ(dialog.objectName(), "DialogAbout");
  EXPECT_EQ(dialog.windowTitle(), "About Brenvik");
  EXPECT_EQ(QSize(414, 548), dialog.size());
  // Closable with the mouse through its title bar.
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));

  // qobject_cast yields null when the top layout is not a QVBoxLayout, and the ASSERT stops the
  // test before that null is used.
  auto* pTop = qobject_cast<QVBoxLayout*>(dialog.layout());
  ASSERT_NE(nullptr, pTop);
  EXPECT_EQ(pTop->objectName(), "verticalLayout");
  EXPECT_EQ(2, pTop->spacing());

  // Top to bottom: a label name, a spacer height, or the button row (-1).
  struct Item
  {
    // Expected object name, or null when the entry is a spacer or the button row.
    const char* label;
    // Height of a vertical spacer when label is null, -1 for the button row, and unused (0) for
    // labels.
    int spacer;
  };
  // For example, entry 13 {nullptr, -1} is the button row, sitting between two 60 high spacers.
  const Item items[] = {
    {"labelVersion", 0}, {"label", 0},        {nullptr, 50},         {nullptr, 60}, {"label_3", 0},
    {"labelAuthor1", 0}, {nullptr, 40},       {"label_8", 0},        {"labelAuthor2", 0},
    {nullptr, 40},       {"label_4", 0},      {"labelAuthor3", 0},   {nullptr, 60}, {nullptr, -1},
    {nullptr, 60},       {"label_6", 0},
  };
  // The counts must match before the loop, so items[i] is never read past the end of the table.
  ASSERT_EQ(static_cast<int>(std::size(items)), pTop->count());
  for (int i = 0; i < pTop->count(); ++i) {
    QLayoutItem* pItem = pTop->itemAt(i);
    if (items[i].label) {
      auto* pLabel = qobject_cast<QLabel*>(pItem->widget());
      ASSERT_NE(nullptr, pLabel) << "item " << i;
      EXPECT_EQ(pLabel->objectName(), items[i].label);
      // The first two entries are skipped here: the version label is right-aligned and is checked
      // further down, as is the logo.
      if (i >= 2) {
        EXPECT_EQ(Qt::AlignCenter, pLabel->alignment()) << items[i].label;
      }
    } else if (items[i].spacer > 0) {
      ExpectVerticalSpacer(pItem, items[i].spacer, i);
    } else {
      // Reached only for the -1 entry; it must be a nested horizontal layout rather than a widget.
      auto* pRow = qobject_cast<QHBoxLayout*>(pItem->layout());
      ASSERT_NE(nullptr, pRow);
      EXPECT_EQ(pRow->objectName(), "horizontalLayout_2");
      // Spacer, button, spacer, in that order, so the button is index 1.
      ASSERT_EQ(3, pRow->count());
      ExpectHorizontalSpacer(pRow->itemAt(0));
      ExpectHorizontalSpacer(pRow->itemAt(2));
      auto* pButton = qobject_cast<QPushButton*>(pRow->itemAt(1)->widget());
      ASSERT_NE(nullptr, pButton);
      EXPECT_EQ(pButton->objectName(), "buttonWebsite");
      EXPECT_EQ(pButton->text(), "Brenvik Website");
      EXPECT_EQ(150, pButton->minimumWidth());
      EXPECT_EQ(Qt::NoFocus, pButton->focusPolicy());
    }
  }

  auto* pVersion = dialog.findChild<QLabel*>(QStringLiteral("labelVersion"));
  EXPECT_EQ(pVersion->text(), "v. 3.2.0");
  EXPECT_EQ(Qt::AlignRight | Qt::AlignVCenter, pVersion->alignment());

  auto* pLogo = dialog.findChild<QLabel*>(QStringLiteral("label"));
  EXPECT_EQ(QSize(330, 200), pLogo->minimumSize());
  // Qt::ReturnByValue asks for a QPixmap copy rather than a pointer; a null pixmap means the image
  // resource is not available.
  const QPixmap logo = pLogo->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(logo.isNull()) << "the logo resource is missing";
  // Comparing against the resource loaded directly shows the label holds the image at its own
  // size, unscaled.
  EXPECT_EQ(QPixmap(QStringLiteral(":/images/brenviklogo.png")).size(), logo.size());
  EXPECT_FALSE(pLogo->hasScaledContents());
  EXPECT_FALSE(pLogo->wordWrap());
  EXPECT_EQ(0, pLogo->indent());
  EXPECT_EQ(Qt::AlignCenter, pLogo->alignment());

  const std::pair<const char*, const char*> headings[] = {
    {"label_3", "Concept, Technology, Core and UI Design"},
    {"label_8", "Backbone Design and Lead Programming"},
    {"label_4", "Additional Programming"},
  };
  for (auto const& [name, text] : headings)
    EXPECT_EQ(dialog.findChild<QLabel*>(QString::fromLatin1(name))->text(), text);
  // The author and closing labels are only required to be non-empty; their exact texts are not
  // pinned.
  for (const char* name : {"labelAuthor1", "labelAuthor2", "labelAuthor3", "label_6"})
    EXPECT_FALSE(dialog.findChild<QLabel*>(QString::fromLatin1(name))->text().isEmpty()) << name;
}

TEST(AboutDialog, WebsiteOpensTheProductPageWithoutTheBox)
{
  SettingsSandbox sandbox;
  UrlOpenRecorder opened;
  QSettings().setValue(QStringLiteral("web/site_url"), QStringLiteral("https://www.example.org/"));
  DialogAbout dialog;

  dialog.on_buttonWebsite_clicked();
  ASSERT_EQ(1, opened.Opened().size());
  EXPECT_EQ(QUrl(QStringLiteral("https://www.example.org/products/brenvik/")), opened.Opened()[0]);
  // Opening the page never shows the dialog itself.
  EXPECT_FALSE(dialog.isVisible());

  // The button reaches the same slot (connected by name).
  dialog.findChild<QPushButton*>(QStringLiteral("buttonWebsite"))->click();
  ASSERT_EQ(2, opened.Opened().size());
  // The second open must be the same URL as the first.
  EXPECT_EQ(opened.Opened()[0], opened.Opened()[1]);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutDialog, RunsThroughTheModalSeam)
{
  ModalDialogDriver driver;
  // One queued answer for the single exec() below. Runs() then holds exactly that one record.
  driver.Queue(ModalDialogDriver::Dismiss());
  DialogAbout dialog;
  dialog.exec();
  ASSERT_EQ(1u, driver.Runs().size());
  EXPECT_EQ(driver.Runs()[0].className, "DialogAbout");
  EXPECT_EQ(driver.Runs()[0].title, "About Brenvik");
}

} // namespace
