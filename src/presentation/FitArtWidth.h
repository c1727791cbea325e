#pragma once

#include "host/core/Behaviour.h"

namespace presentation {

class PixelCamera;

// On screens narrower than the art's own shape (4:3 tablets, 16:10 windows) the pixel camera's
// enlargement, chosen by the screen height alone, leaves fewer than 320 art pixels across: the
// sides of a menu laid out for 320 are cut off, and the world's pixels come out bigger than the
// interface's, which fits the whole 320 x 180 inside the screen. Before the camera sets itself
// up each frame, this raises its reference height just enough that the view is at least
// `MinimumWidth` art pixels wide; on wider screens the reference height is the one the scene
// gave. Put it before the PixelCamera on the camera object.
class FitArtWidth : public host::Behaviour {
public:
    int MinimumWidth = 320;

    static void describe(host::Fields<FitArtWidth>& f) { f.field("MinimumWidth", &FitArtWidth::MinimumWidth); }

    // The reference height that shows at least `minimumWidth` art pixels across a screen of
    // `screenWidth` x `screenHeight`, and never less than `baseHeight`.
    static int referenceHeightFor(int screenWidth, int screenHeight, int baseHeight, int minimumWidth);

    void created() override;
    void update() override;

private:
    host::Ref<PixelCamera> cam;
    int baseHeight_ = 0;
};

}  // namespace presentation
