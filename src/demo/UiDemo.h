#pragma once
#include <string>

#include "host/core/Behaviour.h"
#include "host/physics/Body.h"
#include "host/ui/Canvas.h"
#include "host/ui/Slider.h"
#include "host/ui/Stick.h"
#include "host/ui/Text.h"
#include "host/ui/TextInput.h"
#include "host/ui/WorldText.h"

namespace demo {

// The interface demo's menu: counts button presses, shows the slider's value, greets the
// name typed in the field, and raises or lowers the banner canvas by its drawing order.
class UiDemo : public host::Behaviour {
public:
    host::Ref<host::Text> Counter;
    host::Ref<host::Text> VolumeLabel;
    host::Ref<host::Text> Greeting;
    host::Ref<host::TextInput> NameField;
    host::Ref<host::Canvas> Banner;
    int Presses = 0;

    static void describe(host::Fields<UiDemo>& f) {
        f.field("Counter", &UiDemo::Counter);
        f.field("VolumeLabel", &UiDemo::VolumeLabel);
        f.field("Greeting", &UiDemo::Greeting);
        f.field("NameField", &UiDemo::NameField);
        f.field("Banner", &UiDemo::Banner);
        f.handler("Clicked", &UiDemo::Clicked);
        f.handler("VolumeChanged", &UiDemo::VolumeChanged);
        f.handler("NameEntered", &UiDemo::NameEntered);
        f.handler("ShowBanner", &UiDemo::ShowBanner);
        f.handler("HideBanner", &UiDemo::HideBanner);
    }

    void Clicked() {
        ++Presses;
        if (Counter) Counter->setText("Pressed <color=#f2c25c>" + std::to_string(Presses) + "</color>");
    }
    void VolumeChanged(float value) {
        if (VolumeLabel) VolumeLabel->setText("Volume " + std::to_string(static_cast<int>(value * 100 + 0.5f)) + "%");
    }
    void NameEntered() {
        if (Greeting && NameField)
            Greeting->setText(NameField->text().empty() ? "" : "Hello, <b>" + NameField->text() + "</b>!");
    }
    void ShowBanner() {
        if (Banner) Banner->setSortingOrder(10);
    }
    void HideBanner() {
        if (Banner) Banner->setSortingOrder(-60);
    }
};

// Moves its body with the on-screen stick (or a controller's stick) and jumps from the
// jump button: the demo's proof that the controls reach the game.
class StickMover : public host::Behaviour {
public:
    host::Ref<host::Stick> Joystick;
    float Speed = 3;
    float JumpSpeed = 5;
    host::Ref<host::WorldText> Label;
    int Shots = 0;

    static void describe(host::Fields<StickMover>& f) {
        f.field("Joystick", &StickMover::Joystick);
        f.field("Speed", &StickMover::Speed);
        f.field("JumpSpeed", &StickMover::JumpSpeed);
        f.field("Label", &StickMover::Label);
        f.handler("Jump", &StickMover::Jump);
        f.handler("Fire", &StickMover::Fire);
    }

    void update() override {
        auto* body = getComponent<host::Body>();
        if (!body || !Joystick) return;
        float x = Joystick->stickValue();
        body->setVelocity({x * Speed, body->velocity().y});
        // Face where the stick points, as the player does.
        host::Vec3 s = transform().localScale();
        if (x > 0.01f && s.x < 0) transform().setLocalScale({-s.x, s.y, s.z});
        if (x < -0.01f && s.x > 0) transform().setLocalScale({-s.x, s.y, s.z});
    }
    void Jump() {
        if (auto* body = getComponent<host::Body>()) body->setVelocity({body->velocity().x, JumpSpeed});
    }
    void Fire() {
        ++Shots;
        if (Label) Label->setText("Shots " + std::to_string(Shots));
    }
};

// Counts taps on its object (it needs a physics shape to be tapped) in a world text.
class TapCounter : public host::Behaviour {
public:
    host::Ref<host::WorldText> Label;
    int Taps = 0;

    static void describe(host::Fields<TapCounter>& f) { f.field("Label", &TapCounter::Label); }

    void tapped() override {
        ++Taps;
        if (Label) Label->setText("Tapped " + std::to_string(Taps));
    }
};

}  // namespace demo
