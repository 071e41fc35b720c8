#pragma once

#include <QtGui/qrgb.h>

#include <array>

// The one set of colours of the windows. The widgets take their text
// colours from here and the picture templates in resources/ get theirs
// substituted from here, so a car looks the same everywhere.
namespace velmora::ui::palette {

// Customary colour of car 1 to 10.
inline constexpr std::array<QRgb, 10> kCarColors {
    0xf2d21b, // 1 yellow
    0x1f7ae0, // 2 blue
    0x4a4f57, // 3 dark grey
    0xf47a1f, // 4 orange
    0x2cc4d8, // 5 cyan
    0x6b3fd4, // 6 purple
    0xb9bec6, // 7 light grey
    0xe0262d, // 8 red
    0x7d1d24, // 9 maroon
    0x2faa3c, // 10 green
};
// Anything that is not a car.
inline constexpr QRgb kNoCarColor = 0x8a93a3;

inline constexpr QRgb kInkColor = 0x243047;
inline constexpr QRgb kMutedInkColor = 0x5d6b84;
inline constexpr QRgb kAccentColor = 0xd8392b;
inline constexpr QRgb kBorderColor = 0xcfd7e3;
inline constexpr QRgb kGridLineColor = 0xe4e9f1;
// The wash of the windows beside the main window, top and bottom.
inline constexpr QRgb kWashTopColor = 0xedf1f6;
inline constexpr QRgb kWashBottomColor = 0xe1e6ee;
// The record's plots: the band chance keeps the observed rate in, and the
// bars of lines closed, both under the accent-coloured rate and hits.
inline constexpr QRgb kChanceBandColor = 0xdfe6f1;
inline constexpr QRgb kClosedLinesColor = 0xa9bad3;
inline constexpr QRgb kScoreboardInk = 0xe8eefb;
inline constexpr QRgb kPlaceInk = 0x8d9bb8;
inline constexpr QRgb kTaglineInk = 0xaebbd6;

// Picture buttons: top and bottom of the face's gradient.
inline constexpr QRgb kRedButtonTop = 0xf0623f;
inline constexpr QRgb kRedButtonBottom = 0xcf3a22;
inline constexpr QRgb kBlueButtonTop = 0x4a8be0;
inline constexpr QRgb kBlueButtonBottom = 0x2b62b8;
inline constexpr QRgb kDisabledButtonTop = 0xc3c9d3;
inline constexpr QRgb kDisabledButtonBottom = 0xaab1bd;
inline constexpr QRgb kCloseHover = 0xe0443a;
inline constexpr QRgb kClosePressed = 0xb22b23;

} // namespace velmora::ui::palette
