#pragma once
#include <string>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/ui/Text.h"

namespace host {

// The stand-in ad's screen: a canvas over everything with a countdown text and a skip
// button (its template is templates/ad_overlay.json).
class AdOverlay : public Component {
public:
    Ref<Text> Countdown;

    static void describe(Fields<AdOverlay>& f) {
        f.field("Countdown", &AdOverlay::Countdown);
        f.handler("Skip", &AdOverlay::Skip);
    }

    void Skip() { skipped_ = true; }
    bool skipped() const { return skipped_; }

private:
    bool skipped_ = false;
};

}  // namespace host
