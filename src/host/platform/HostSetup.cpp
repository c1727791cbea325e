#include "host/platform/HostSetup.h"

#include "host/ads/Ads.h"
#include "host/ads/HeadlessAdPresenter.h"
#include "host/ads/StandInAdProvider.h"
#include "host/audio/Audio.h"
#include "host/audio/SoundSource.h"
#include "host/core/App.h"
#include "host/draw/DrawSetup.h"
#include "host/http/Http.h"
#include "host/platform/RunConfig.h"
#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"
#include "host/store/Store.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
    registry.add<SoundSource>("SoundSource");
    registerDrawClasses(registry);
    registry.add<RouteSeeker>("RouteSeeker");
}

void installServices(App& app, const RunConfig& config, Window* window) {
    // Each service is added here in the order it takes part in the frame.
    app.addService<Store>(app);
    app.addService<Http>(app);
    // Until the UI brings the overlay, a windowed run at least lets the ad take its time.
    auto presenter = std::make_unique<HeadlessAdPresenter>(!config.headless);
    auto provider =
        std::make_unique<StandInAdProvider>(StandInAdProvider::optionsFrom(app.settings()), std::move(presenter));
    app.addService<Ads>(app, std::move(provider))
        .initialise(app.settings().text("ads.gameId"), app.settings().flag("ads.testMode", true));
    app.addService<Routes>(app);
    // A headless run never opens the sound device; the game runs the same, silently.
    app.addService<Audio>(app, Audio::Options{.openDevice = !config.headless, .channels = 32});
    DrawOptions draw = drawOptionsFromSettings(app);
    draw.window = window;
    installDrawing(app, draw);
}

}  // namespace host
