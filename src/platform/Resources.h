#pragma once
#include "pixels/Picture.h"

// The pictures built into the program, found by number as the old application's
// resources were: 168 to 172 the slide-show buttons (Back, Final, Next, Play,
// First), 173 to 175 the tool boxes (paint brush, light box, pile of gobos), 176
// the leaf gobo, 177 the face, a model picture, and 178, 179 and 193 the help
// contents' icons (a book, a book open, a page).
//
// A picture is loaded on the first call and the same picture is returned on every
// later call, so holders share it and must not draw into it. Null for a number
// that names no picture.
PicturePtr resourcePicture(int number);
