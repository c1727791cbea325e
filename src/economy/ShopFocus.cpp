#include "economy/ShopFocus.h"

#include <cmath>
#include <limits>

#include "economy/ShopScript.h"
#include "host/core/App.h"
#include "host/core/Input.h"

namespace economy {

void ShopFocus::describe(host::Fields<ShopFocus>& f) {
    f.field("Pages", &ShopFocus::Pages);
    f.field("Page1", &ShopFocus::Page1);
    f.field("Page2", &ShopFocus::Page2);
    f.field("Frame", &ShopFocus::Frame);
    f.field("Previous", &ShopFocus::Previous);
    f.field("Next", &ShopFocus::Next);
    f.handler("Left", &ShopFocus::Left);
    f.handler("Right", &ShopFocus::Right);
    f.handler("Up", &ShopFocus::Up);
    f.handler("Down", &ShopFocus::Down);
    f.handler("Choose", &ShopFocus::Choose);
}

bool ShopFocus::onFirstPage() const {
    const ShopMove* m = Pages.get();
    return !m || m->Switch == 1;
}

host::Object* ShopFocus::shownPage() const { return onFirstPage() ? Page1.get() : Page2.get(); }

std::vector<host::Object*> ShopFocus::items(const host::Object* page) const {
    std::vector<host::Object*> out;
    if (!page) return out;
    for (host::Object* c : page->children())
        if (c->activeInHierarchy() && c->get<ShopScript>()) out.push_back(c);
    return out;
}

bool ShopFocus::onShownPage(const host::Object* item) const {
    return item && shownPage() && item->parent() == shownPage();
}

void ShopFocus::start() {
    if (host::Object* f = Frame.get()) f->setActive(false);
    showArrows();
}

void ShopFocus::move(int dx, int dy) {
    host::Object* cur = focused_.get();
    if (!shown_ || !onShownPage(cur)) {
        // The first move only shows where the frame is: where it was, if that item is on
        // the shown page, else on the page's first item.
        std::vector<host::Object*> list = items(shownPage());
        if (!onShownPage(cur)) focused_.reset(list.empty() ? nullptr : list.front());
        shown_ = focused_.get() != nullptr;
        return;
    }
    const host::Vec2 from = cur->transform().localPosition().xy();
    const host::Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    host::Object* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (host::Object* o : items(shownPage())) {
        host::Vec2 d = o->transform().localPosition().xy() - from;
        float along = d.dot(dir);
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // An item more to the side than ahead is not that way: right from the end of the
        // lower row turns the page rather than climbing to the upper row's end.
        if (along <= 0.01f || across > along) continue;
        // Straight ahead beats a nearer item off to the side, as in the menus.
        float score = along + across * 2;
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    if (!best && dx != 0 && (dx > 0) == onFirstPage()) {
        // Off the edge towards the other page: turn to it and come in on its near side,
        // in the row nearest the one left.
        host::Object* other = dx > 0 ? Page2.get() : Page1.get();
        for (host::Object* o : items(other)) {
            host::Vec2 p = o->transform().localPosition().xy();
            float score = p.x * static_cast<float>(dx) + std::abs(p.y - from.y) * 2;
            if (score < bestScore) {
                bestScore = score;
                best = o;
            }
        }
        if (best)
            if (ShopMove* m = Pages.get()) m->Shopswitch();
    }
    if (best) focused_.reset(best);
}

void ShopFocus::Choose() {
    host::Object* item = focused_.get();
    if (!shown_ || !onShownPage(item)) {
        move(0, 0);
        return;
    }
    // Exactly what a finger on the item does: every tap hook of the item.
    app().tap(*item);
}

void ShopFocus::update() {
    // A pointer in use hides the frame, as it hides the menus' focus.
    if (input().pointerPressed()) shown_ = false;
    // A page turned by its arrow leaves the frame behind: the next move starts again there.
    if (shown_ && !onShownPage(focused_.get())) shown_ = false;
    showArrows();
}

void ShopFocus::lateUpdate() {
    // After the page has slid this frame, so the frame rides with its item.
    host::Object* f = Frame.get();
    if (!f) return;
    host::Object* item = focused();
    if (f->activeSelf() != (item != nullptr)) f->setActive(item != nullptr);
    if (item) {
        host::Vec3 p = item->transform().position();
        f->transform().setPosition({p.x, p.y, f->transform().position().z});
    }
}

void ShopFocus::showArrows() {
    bool first = onFirstPage();
    if (host::Object* p = Previous.get(); p && p->activeSelf() == first) p->setActive(!first);
    if (host::Object* n = Next.get(); n && n->activeSelf() != first) n->setActive(first);
}

}  // namespace economy
