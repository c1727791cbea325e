#include "host/draw/DrawSetup.h"

#include "host/core/App.h"
#include "host/draw/AnimationPlayer.h"
#include "host/draw/Animations.h"
#include "host/draw/Camera.h"
#include "host/draw/PictureCatalog.h"
#include "host/draw/SpriteRenderer.h"

namespace host {

void registerDrawClasses(ClassRegistry& registry) {
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<Camera>("Camera");
    registry.add<AnimationPlayer>("AnimationPlayer");
}

Draw& installDrawing(App& app, DrawOptions options) {
    if (!app.service<Animations>()) app.addService<Animations>(app);
    Draw& d = app.addService<Draw>(app, std::move(options));
    app.exposeService<FrameCapture>(d);
    app.exposeService<RenderTargets>(d);
    app.exposeService<PictureCatalog>(d.pictures());
    return d;
}

DrawOptions drawOptionsFromSettings(App& app) {
    const Settings& s = app.settings();
    DrawOptions o;
    // The settings' rules keep the headless screen within what a texture may be.
    o.width = static_cast<int>(s.number("draw.headlessWidth", o.width));
    o.height = static_cast<int>(s.number("draw.headlessHeight", o.height));
    o.driver = s.text("draw.driver", o.driver);
    o.vsync = s.flag("draw.vsync", o.vsync);
    // For looking at route and shape debugging in headless screenshots.
    o.debugLinesInCaptures = s.flag("draw.debugLinesInCaptures", o.debugLinesInCaptures);
    return o;
}

}  // namespace host
