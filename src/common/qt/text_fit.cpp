#include "text_fit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>

namespace
{
// The toolkit's own gap between a push button's icon and its text.
constexpr int kIconTextGap = 4;
// The toolkit's margin inside a line edit's text rectangle, on either side.
constexpr int kLineEditMargin = 2;

// The text as drawn: "&&" shows one ampersand, a lone "&" marks a mnemonic.
QString ShownText(QString const& text)
{
  QString shown;
  shown.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
      ++i;
    shown += text.at(i);
  }
  return shown;
}

// The widget's own text, empty when it shows none.
QString OwnText(QWidget const* pWidget)
{
  if (auto const* pLabel = qobject_cast<QLabel const*>(pWidget)) {
    // Wrapped and rich text take the shape the label gives them.
    const bool rich = pLabel->textFormat() == Qt::RichText ||
                      (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(pLabel->text()));
    return pLabel->wordWrap() || rich ? QString() : pLabel->text();
  }
  if (auto const* pEdit = qobject_cast<QLineEdit const*>(pWidget)) {
    // A spin box or combo box sizes its own edit.
    QWidget const* pOwner = pEdit->parentWidget();
    if (qobject_cast<QAbstractSpinBox const*>(pOwner) || qobject_cast<QComboBox const*>(pOwner))
      return QString();
    return pEdit->echoMode() == QLineEdit::Normal ? pEdit->text() : QString();
  }
  if (qobject_cast<QPushButton const*>(pWidget) || qobject_cast<QCheckBox const*>(pWidget) ||
      qobject_cast<QRadioButton const*>(pWidget))
    return static_cast<QAbstractButton const*>(pWidget)->text();
  return QString();
}

QStyleOptionButton ButtonOption(QAbstractButton const* pButton)
{
  QStyleOptionButton option;
  option.initFrom(pButton);
  option.text = pButton->text();
  option.icon = pButton->icon();
  option.iconSize = pButton->iconSize();
  if (auto const* pPush = qobject_cast<QPushButton const*>(pButton)) {
    if (pPush->isFlat())
      option.features |= QStyleOptionButton::Flat;
    if (pPush->menu())
      option.features |= QStyleOptionButton::HasMenu;
    if (pPush->autoDefault())
      option.features |= QStyleOptionButton::AutoDefaultButton;
    if (pPush->isDefault())
      option.features |= QStyleOptionButton::DefaultButton;
  }
  return option;
}

// The rectangle, in the widget's coordinates, that its style leaves for the
// text (a push button's icon and the gap after it taken off); null when the
// widget has no text of its own.
QRect TextRoom(QWidget const* pWidget)
{
  if (!pWidget || OwnText(pWidget).isEmpty())
    return QRect();
  QStyle* pStyle = pWidget->style();
  if (auto const* pPush = qobject_cast<QPushButton const*>(pWidget)) {
    const QStyleOptionButton option = ButtonOption(pPush);
    QRect room = pStyle->subElementRect(QStyle::SE_PushButtonContents, &option, pPush);
    if (!pPush->icon().isNull())
      room.setLeft(room.left() + pPush->iconSize().width() + kIconTextGap);
    return room;
  }
  if (auto const* pCheck = qobject_cast<QCheckBox const*>(pWidget)) {
    const QStyleOptionButton option = ButtonOption(pCheck);
    return pStyle->subElementRect(QStyle::SE_CheckBoxContents, &option, pCheck);
  }
  if (auto const* pRadio = qobject_cast<QRadioButton const*>(pWidget)) {
    const QStyleOptionButton option = ButtonOption(pRadio);
    return pStyle->subElementRect(QStyle::SE_RadioButtonContents, &option, pRadio);
  }
  if (auto const* pLabel = qobject_cast<QLabel const*>(pWidget)) {
    const int margin = pLabel->margin();
    return pLabel->contentsRect().adjusted(margin, margin, -margin, -margin);
  }
  if (auto const* pEdit = qobject_cast<QLineEdit const*>(pWidget)) {
    QStyleOptionFrame option;
    option.initFrom(pEdit);
    option.rect = pEdit->rect();
    option.lineWidth = pEdit->hasFrame() ? pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pEdit) : 0;
    const QMargins text = pEdit->textMargins();
    return pStyle->subElementRect(QStyle::SE_LineEditContents, &option, pEdit)
      .adjusted(text.left() + kLineEditMargin, text.top(), -text.right() - kLineEditMargin, -text.bottom());
  }
  return QRect();
}

// The extent of the widget's text in its font: the advance of the text as
// shown by the font's line height.
QSize TextExtent(QWidget const* pWidget)
{
  if (!pWidget)
    return QSize();
  const QString text = OwnText(pWidget);
  if (text.isEmpty())
    return QSize();
  const QFontMetrics metrics = pWidget->fontMetrics();
  int width = metrics.horizontalAdvance(ShownText(text));
  // The edit keeps a pixel for its cursor after the text.
  if (qobject_cast<QLineEdit const*>(pWidget))
    width += 1;
  return QSize(width, metrics.height());
}
} // namespace

void GrowToText(QWidget* pRoot)
{
  if (!pRoot)
    return;
  QList<QWidget*> widgets = pRoot->findChildren<QWidget*>();
  widgets.prepend(pRoot);
  for (QWidget* pWidget : widgets) {
    // The style sheet may still change the widget's font and margins.
    pWidget->ensurePolished();
    const QRect room = TextRoom(pWidget);
    if (room.isNull())
      continue;
    // What lies around the room (frame, margins, icon) stays as it is; the
    // room grows to the text. Only what is too small changes.
    const QSize extent = TextExtent(pWidget);
    const QSize around = pWidget->size() - room.size();
    QSize need = around + extent;
    // A push button's icon may stand taller than its text.
    if (auto const* pPush = qobject_cast<QPushButton const*>(pWidget))
      if (!pPush->icon().isNull())
        need.setHeight(std::max(need.height(), around.height() + pPush->iconSize().height()));
    pWidget->setMaximumSize(pWidget->maximumSize().expandedTo(need));
    // A minimum the form sets outweighs the widget's own size hints in a
    // layout, so it must hold the text; an unset one leaves the hints in
    // charge, which follow later texts too. A line edit's hints never cover
    // its text.
    const bool edit = qobject_cast<QLineEdit*>(pWidget) != nullptr;
    QSize minimum = pWidget->minimumSize();
    if (edit || minimum.width() > 0)
      minimum.setWidth(std::max(minimum.width(), need.width()));
    if (minimum.height() > 0)
      minimum.setHeight(std::max(minimum.height(), need.height()));
    pWidget->setMinimumSize(minimum);
  }
}
