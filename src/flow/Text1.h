#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Text.h"

namespace flow {

// The coin counter of the secondary screens, and their way back to the main menu. The
// story level selection keeps whatever its counter says.
class Text1 : public host::Behaviour {
public:
    host::Ref<host::Text> text11;

    static void describe(host::Fields<Text1>& f) {
        f.field("text11", &Text1::text11);
        f.handler("MenuBack", &Text1::MenuBack);
    }

    void update() override;
    void MenuBack() { loadScene("Home"); }
};

}  // namespace flow
