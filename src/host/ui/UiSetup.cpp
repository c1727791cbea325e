/*
 * Connects the interface to the app: class names for data files, options from the settings, and
 * the service itself. The options are plain values, so they can be read first and then handed to
 * installUi().
 */
#include "host/core/App.h"
#include "host/core/ClassRegistry.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectLayout.h"
#include "host/ui/ScrollContent.h"
#include "host/ui/Slider.h"
#include "host/ui/Stick.h"
#include "host/ui/Text.h"
#include "host/ui/TextInput.h"
#include "host/ui/Ui.h"
#include "host/ui/WorldText.h"

namespace host {

void registerUiClasses(ClassRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<RectLayout>("RectLayout");
    r.add<Panel>("Panel");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<WorldText>("WorldText");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<TextInput>("TextInput");
    r.add<Stick>("Stick");
    r.add<ScrollContent>("ScrollContent");
}

UiOptions uiOptionsFromSettings(App& app) {
    UiOptions o;
    Settings& s = app.settings();
    o.safeArea = {static_cast<float>(s.number("ui.safeArea.left", 0)), static_cast<float>(s.number("ui.safeArea.top", 0)),
                  static_cast<float>(s.number("ui.safeArea.right", 0)),
                  static_cast<float>(s.number("ui.safeArea.bottom", 0))};
    // The option's own default is the fallback, so an absent setting keeps what UiOptions
    // declares, such as 0.5 for the volume.
    o.pressSound = s.text("ui.pressSound", o.pressSound);
    o.pressVolume = static_cast<float>(s.number("ui.pressVolume", o.pressVolume));
    return o;
}

Ui& installUi(App& app, UiOptions options) {
    // A second call returns the service already there and ignores its options.
    if (Ui* existing = app.service<Ui>()) return *existing;
    return app.addService<Ui>(app, std::move(options));
}

}  // namespace host
