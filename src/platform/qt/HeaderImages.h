#pragma once
// The 20 images of the game list's column headers, 16 x 15 pixels each:
// images 0 to 17 are the flags of the 18 store regions in the program's
// region order (TW HK KR SG JP RU TH US EU GB AU PL SE NO BR IN ZA CA),
// rendered from the SVG flags built into the program; image 18 is a round
// orange icon and image 19 a magnifying glass, both drawn here.

#include <QPixmap>

#include <vector>

namespace pricorne {

constexpr int kHeaderImageWidth = 16;
constexpr int kHeaderImageHeight = 15;
constexpr int kHeaderImageCount = 20;

std::vector<QPixmap> HeaderImages();

}  // namespace pricorne
