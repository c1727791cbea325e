#include "host/platform/HostSetup.h"

#include "host/ads/AdOverlay.h"
#include "host/ads/Ads.h"
#include "host/ads/HeadlessAdPresenter.h"
#include "host/ads/OverlayAdPresenter.h"
#include "host/ads/StandInAdProvider.h"
#include "host/audio/Audio.h"
#include "host/audio/SoundSource.h"
#include "host/core/App.h"
#include "host/draw/DrawSetup.h"
#include "host/draw/SceneFade.h"
#include "host/http/Http.h"
#include "host/input/InputSetup.h"
#include "host/maps/Area.h"
#include "host/maps/Maps.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CapsuleShape.h"
#include "host/physics/ChainShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"
#include "host/platform/RunConfig.h"
#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"
#include "host/store/Store.h"
#include "host/ui/PausedNotice.h"
#include "host/ui/Ui.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
    registry.add<Body>("Body");
    registry.add<BoxShape>("BoxShape");
    registry.add<CircleShape>("CircleShape");
    registry.add<CapsuleShape>("CapsuleShape");
    registry.add<ChainShape>("ChainShape");
    registry.add<SoundSource>("SoundSource");
    registerDrawClasses(registry);
    registry.add<RouteSeeker>("RouteSeeker");
    registerUiClasses(registry);
    registry.add<Area>("Area");
    registry.add<AdOverlay>("AdOverlay");
}

void installServices(App& app, const RunConfig& config, Window* window) {
    // Each service is added here in the order it takes part in the frame.
    app.addService<Store>(app);
    app.addService<Http>(app);
    // In a window the stand-in ad covers the screen with its countdown and skip button;
    // headless runs watch it to the end at once.
    std::unique_ptr<AdPresenter> presenter;
    if (config.headless)
        presenter = std::make_unique<HeadlessAdPresenter>();
    else
        presenter = std::make_unique<OverlayAdPresenter>(app);
    auto provider =
        std::make_unique<StandInAdProvider>(StandInAdProvider::optionsFrom(app.settings()), std::move(presenter));
    app.addService<Ads>(app, std::move(provider))
        .initialise(app.settings().text("ads.gameId"), app.settings().flag("ads.testMode", true));
    // Physics comes before drawing: its debug lines must exist when they are drawn. The
    // route service reads physics' level geometry when a scene has loaded.
    installPhysics(app);
    app.addService<Routes>(app);
    // Scenes that name a Tiled map get their level from it.
    installMaps(app);
    // A headless run never opens the sound device; the game runs the same, silently.
    app.addService<Audio>(app, Audio::Options{.openDevice = !config.headless, .channels = 32});
    // Drawing also owns the development overlay's key (F3).
    DrawOptions draw = drawOptionsFromSettings(app);
    draw.window = window;
    installDrawing(app, draw);
    // The interface paints on the drawing service's overlays; presses reach it first.
    installUi(app, uiOptionsFromSettings(app));
    installInput(app, window);
    // Only a window can lose the focus; headless runs never stand still.
    if (window) app.addService<PausedNotice>(app);
    // Scenes fade in, in a window: captures and headless runs show each scene as it is.
    if (window)
        app.addService<SceneFade>(app, static_cast<float>(app.settings().number("draw.sceneFadeSeconds", 0.25)),
                                  Color{26 / 255.0f, 20 / 255.0f, 35 / 255.0f, 1});
}

}  // namespace host
