#pragma once

// A safe boundary is entered in percent of the mean side of the canvas and
// kept in pixels per side.

// float(width + height) x 0.5 x (percent / 100) in single precision,
// truncated: 10 % of 1000 x 500 is 75 pixels.
int SafeBoundaryPercentToPixels(int width, int height, int percent);

// The inverse as the image-size dialog shows it: (pixels x 100) x
// (2 / (width + height)) in single precision, rounded to the nearest whole
// percent, so an artwork shows the percentage it was made with: 70 and 69
// pixels on 800 x 600 are 10 %. 0 when width + height is not positive.
int SafeBoundaryPixelsToPercent(int width, int height, int pixels);
