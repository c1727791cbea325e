#include "audio/AudioShare.h"

namespace audio {

void AudioShare::start() {
    host::Slider* s = slider.get();
    if (!s) return;
    s->setValue(staticFloat);
    // The slider may outlive this behaviour: the listener reaches it through a reference
    // that reads as gone once it is.
    host::Ref<AudioShare> self(this);
    s->addValueChangedListener([self](float v) {
        if (AudioShare* a = self.get()) a->UpdateStaticFloat(v);
    });
}

}  // namespace audio
