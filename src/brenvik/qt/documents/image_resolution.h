#pragma once

// Resolution as images store it (whole dots per metre) and as the canvas
// keeps it (dots per inch, a float).

// dpm x 0.0254, computed in double and stored as a float: what reading an
// image's resolution gives.
float DpiFromDotsPerMeter(int dotsPerMeter);

// dpi / 0.0254 truncated toward zero (72 dpi gives 2834), except that a
// resolution that is exactly what reading n dots per metre gives writes n:
// the truncation alone turns 2834 read as 71.9836 into 2833, one less on
// every open and save. Out-of-range and non-finite values give 0.
int DotsPerMeterFromDpi(float dpi);
