/*
 * Drops one kind of X11 error, a BadWindow answering a coordinate translation; returning true
 * swallows that event, false hands every other event on to the toolkit.
 */
#include "stale_frame_error_filter.h"

#include <QByteArray>

#include <xcb/xcb.h>

bool StaleFrameErrorFilter::nativeEventFilter(const QByteArray& eventType, void* pMessage, long*)
{
  if (!pMessage || eventType != "xcb_generic_event_t")
    return false;
  // Errors come as events of response type 0.
  auto const* pEvent = static_cast<xcb_generic_event_t const*>(pMessage);
  if (pEvent->response_type != 0)
    return false;
  // The same message read as an error, whose error and request codes pick out the one case.
  auto const* pError = static_cast<xcb_generic_error_t const*>(pMessage);
  return pError->error_code == XCB_WINDOW && pError->major_code == XCB_TRANSLATE_COORDINATES;
}
