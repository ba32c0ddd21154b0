#pragma once

// The built-in pictures the program finds by number (resourcePicture). The build's
// picture renderer writes each under its number.
namespace pictures {
// The slide show's buttons.
inline constexpr int buttonBack = 168;
inline constexpr int buttonFinal = 169;
inline constexpr int buttonNext = 170;
inline constexpr int buttonPlay = 171;
inline constexpr int buttonFirst = 172;
// The studio's three tool boxes.
inline constexpr int paintBrush = 173;
inline constexpr int lightBox = 174;
inline constexpr int goboPile = 175;
// The template gobo, a leaf break-up pattern.
inline constexpr int leafGobo = 176;
// The face the face server lights.
inline constexpr int face = 177;
// The help viewer's contents icons: a category closed and open, a page.
inline constexpr int bookBlue = 178;
inline constexpr int bookBlueOpen = 179;
inline constexpr int docWhite = 193;
} // namespace pictures
