// The canvas widget's pointer recording and replay slots.
#include "glwidget.h"

void GLWidget::RecordMouse()
{
  RecordMouse(mpCore->mMouseRecorderFileName);
}

void GLWidget::RecordMouse(QString filename)
{
  mpCore->RecordMouse(filename);
}

void GLWidget::ReplayMouse()
{
  ReplayMouse(mpCore->mMouseRecorderFileName);
}

void GLWidget::ReplayMouse(QString filename)
{
  mpCore->ReplayMouse(filename);
}
