#pragma once

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"

namespace economy {

// The tap sound of a shop item: every tap of an item tagged "Shop", bought or not.
class SoundShop : public host::Behaviour {
public:
    host::Ref<host::SoundSource> ButtonHITS;

    static void describe(host::Fields<SoundShop>& f) { f.field("ButtonHITS", &SoundShop::ButtonHITS); }

    void tapped() override {
        if (!object().compareTag("Shop")) return;
        if (host::SoundSource* s = ButtonHITS.get()) s->play();
    }
};

}  // namespace economy
