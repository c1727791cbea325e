/*
 * Runs the first-run pages from a single number, Mode: Next raises it, and update shows the pair
 * of parts whose page number equals it and hides the other pairs. Past 3 no pair matches, and the
 * tutorial canvas is lowered to uncover the name entry. Named works apart from Mode and lowers its
 * own canvas once a name is accepted.
 */
#include "flow/FirstTimeD.h"

#include <algorithm>

#include "host/store/Store.h"
#include "host/ui/Utf8.h"
#include "state/staticinfo.h"

namespace flow {

void FirstTimeD::describe(host::Fields<FirstTimeD>& f) {
    f.field("tt1", &FirstTimeD::tt1);
    f.field("tt2", &FirstTimeD::tt2);
    f.field("tt3", &FirstTimeD::tt3);
    f.field("First", &FirstTimeD::First);
    f.field("Second", &FirstTimeD::Second);
    f.field("Third", &FirstTimeD::Third);
    f.field("thang", &FirstTimeD::thang);
    f.field("NameCanvas", &FirstTimeD::NameCanvas);
    f.field("inputField", &FirstTimeD::inputField);
    f.handler("Next", &FirstTimeD::Next);
    f.handler("Named", &FirstTimeD::Named);
}

void FirstTimeD::update() {
    const host::ObjectRef* pages[3][2] = {{&tt1, &First}, {&tt2, &Second}, {&tt3, &Third}};
    // Mode is a float but starts at 1 and moves in steps of 1, so comparing it for equality is
    // exact.
    for (int k = 1; k <= 3; ++k)
        for (const host::ObjectRef* part : pages[k - 1])
            if (host::Object* o = part->get()) o->setActive(Mode == static_cast<float>(k));
    if (Mode > 3)
        if (host::Canvas* c = thang.get()) c->setSortingOrder(kLowered);
}

bool FirstTimeD::acceptableName(const std::string& name) {
    // The limit applies to utf8Count and not to bytes, so twelve accented letters fit although
    // they take more than 12 bytes.
    if (name.empty() || host::utf8Count(name) > kMaxNameLength) return false;
    return std::any_of(name.begin(), name.end(), [](char c) { return c != ' '; });
}

void FirstTimeD::Named() {
    host::TextInput* field = inputField.get();
    if (!field) return;
    const std::string& name = field->text();
    if (!acceptableName(name)) return;
    // The name goes through the profile and is read back from it, so the game shows the
    // name exactly as it will be kept.
    if (host::Store* s = app().service<host::Store>()) {
        s->setText("Name", name);
        state::staticinfo::Name = s->getText("Name");
        // Written only along with a stored name; without a store the name lasts just in memory.
        s->setInt("Fnish", 0);
    } else {
        state::staticinfo::Name = name;
    }
    if (host::Canvas* c = NameCanvas.get()) c->setSortingOrder(kLowered);
}

}  // namespace flow
