#pragma once
#include <QImage>

// The program's small built-in pictures, drawn in code.
namespace artwork {
// A grey leaf break-up pattern of 300 x 200: dark where light passes, light where
// the leaves hold it back, with soft edges.
QImage leafGobo();
// Tool boxes beside the rig, 40 x 30.
QImage paintBrush();
QImage lightBox();
QImage goboPile();
// Slide-show buttons, 40 x 40.
QImage buttonFirst();
QImage buttonBack();
QImage buttonPlay();
QImage buttonNext();
QImage buttonFinal();
// Help contents icons, 16 x 16 on white: a book, a book open, a page.
QImage bookBlue();
QImage bookBlueOpen();
QImage docWhite();
}
