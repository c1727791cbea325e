#pragma once
#include "host/draw/Draw.h"

namespace host {

class ClassRegistry;

// SpriteRenderer, Camera and AnimationPlayer, by the names data files use.
void registerDrawClasses(ClassRegistry& registry);
// Adds the animation and drawing services and offers the drawing service as the frame
// capture, the render targets and the picture catalogue. Install them before any scene
// loads: renderers, cameras and players register with their service when they are added.
Draw& installDrawing(App& app, DrawOptions options = {});
// The screen of a headless run and the other drawing options the settings give.
DrawOptions drawOptionsFromSettings(App& app);

}  // namespace host
