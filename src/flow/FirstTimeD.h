#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Canvas.h"
#include "host/ui/TextInput.h"

namespace flow {

// The first run: three tutorial pages, each of two parts, paged through with Next; after
// the third the tutorial goes behind everything and the name entry (drawn behind it)
// shows. Named takes the typed name: a name of 1 to 12 characters with something other
// than spaces in it is stored and becomes the player's name, and the entry goes away;
// anything else leaves the entry up, so the player can correct it.
class FirstTimeD : public host::Behaviour {
public:
    static constexpr std::size_t kMaxNameLength = 12;
    // Where a lowered overlay goes: behind every other canvas.
    static constexpr int kLowered = -65;

    host::ObjectRef tt1, tt2, tt3;
    host::ObjectRef First, Second, Third;
    host::Ref<host::Canvas> thang;
    host::Ref<host::Canvas> NameCanvas;
    host::Ref<host::TextInput> inputField;

    static void describe(host::Fields<FirstTimeD>& f);

    void start() override { Mode = 1; }
    void update() override;

    void Next() { Mode += 1; }
    void Named();

    float mode() const { return Mode; }
    // Whether a typed name can be taken as the player's name.
    static bool acceptableName(const std::string& name);

private:
    float Mode = 1;
};

}  // namespace flow
