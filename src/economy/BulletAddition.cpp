/*
 * Runs the ammunition screen on values kept in staticinfo, which outlive this object. Price is not
 * independent: it is worked out from the multiplier at the start and after each upgrade, and the
 * button handlers end in refresh() so the texts follow the shared values.
 */
#include "economy/BulletAddition.h"

#include "host/core/TextFormat.h"
#include "state/staticinfo.h"

namespace economy {

using state::staticinfo;

namespace {
// Built by appending: GCC's -O3 warns falsely on a literal added to a temporary string.
std::string labelled(const char* label, float value) {
    std::string s(label);
    s += host::numberText(value);
    return s;
}
}  // namespace

void BulletAddition::describe(host::Fields<BulletAddition>& f) {
    f.field("Price", &BulletAddition::Price);
    f.field("MultiText", &BulletAddition::MultiText);
    f.field("BulletCount", &BulletAddition::BulletCount);
    f.field("PriceT", &BulletAddition::PriceT);
    f.handler("AddBullet", &BulletAddition::AddBullet);
    f.handler("Upgrade", &BulletAddition::Upgrade);
}

void BulletAddition::start() {
    if (host::Text* t = MultiText.get()) t->setText(labelled("x", staticinfo::MultiplerBullet));
    if (host::Text* t = BulletCount.get()) t->setText(host::numberText(staticinfo::Ammo));
    // Replaces whatever Price was set through its field, and has to come before the cost text that
    // shows it.
    Price = staticinfo::MultiplerBullet * 100;
    if (host::Text* t = PriceT.get()) t->setText(labelled("Cost: ", Price));
}

void BulletAddition::refresh() {
    if (host::Text* t = PriceT.get()) t->setText(labelled("Cost: ", Price));
    if (host::Text* t = MultiText.get()) t->setText(labelled("x", staticinfo::MultiplerBullet));
    if (host::Text* t = BulletCount.get()) t->setText(host::numberText(staticinfo::Ammo));
}

void BulletAddition::AddBullet() {
    staticinfo::Ammo += staticinfo::MultiplerBullet;
    refresh();
}

void BulletAddition::Upgrade() {
    // Ammunition equal to the price is enough. With 250 bullets and a multiplier of 2 the price is
    // 200: 50 bullets remain, the multiplier becomes 4 and the next price 400.
    if (staticinfo::Ammo >= Price) {
        staticinfo::Ammo -= Price;
        staticinfo::MultiplerBullet *= 2;
        // Must follow the doubling, or the next upgrade would still cost the old price.
        Price = staticinfo::MultiplerBullet * 100;
    }
    refresh();
}

}  // namespace economy
