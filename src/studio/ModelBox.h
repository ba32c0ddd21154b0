#pragma once
class ModelPictures;

// The box over which a studio sums its lights, in pixels of its 300 x 200 picture:
// the left column, the right edge (left column plus width), the top row and the deck
// row on which the model stands.
struct ModelBox {
    int left = 0;
    int right = 0;
    int top = 0;
    int deck = 0;
    friend bool operator==(const ModelBox&, const ModelBox&) = default;
};

// Rounds a box for summing in blocks of 4 x 2 pixels, one pixel at a time: the width
// less one becomes a multiple of 4 by moving the right edge out (never past 299 by
// widening), else the left edge out, else the left edge in; the deck moves to an odd
// row, up when it can; the top moves up until the rows from the top to the deck are
// an even count. Remainders are those of division truncated toward zero.
ModelBox roundModelBox(ModelBox box);

// The box of a model's figure standing at deck row `deck`, mirrored left to right
// when asked. The model's header is outside input: its box is first limited to the
// 300 x 200 frame, so no picture is ever made from a box outside it.
ModelBox modelBoxOf(const ModelPictures& model, bool mirrored, int deck);
