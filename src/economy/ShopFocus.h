#pragma once

#include <vector>

#include "economy/ShopMove.h"
#include "host/core/Behaviour.h"

namespace economy {

// The shop without a pointer: a focus frame over one item that the arrows (or the d-pad,
// through buttons mapped to them) move to the nearest item that way, turning the page at
// the edge of the first or second page, and Enter (or A) taps the framed item as a finger
// would, so it buys. The first move only shows the frame on the shown page's first item;
// a pointer press hides it again. It also shows the one page arrow that leads somewhere.
//
// The items are the children of `Page1` and `Page2` that carry a ShopScript; their
// positions on their page decide the moves, so the pages may be laid out freely.
class ShopFocus : public host::Behaviour {
public:
    host::Ref<ShopMove> Pages;
    host::ObjectRef Page1;
    host::ObjectRef Page2;
    host::ObjectRef Frame;
    host::ObjectRef Previous;
    host::ObjectRef Next;

    static void describe(host::Fields<ShopFocus>& f);

    void start() override;
    void update() override;
    void lateUpdate() override;

    void Left() { move(-1, 0); }
    void Right() { move(1, 0); }
    void Up() { move(0, 1); }
    void Down() { move(0, -1); }
    void Choose();

    // The framed item, none while the frame is hidden.
    host::Object* focused() const { return shown_ ? focused_.get() : nullptr; }

private:
    bool onFirstPage() const;
    host::Object* shownPage() const;
    std::vector<host::Object*> items(const host::Object* page) const;
    bool onShownPage(const host::Object* item) const;
    void move(int dx, int dy);
    void showArrows();

    host::ObjectRef focused_;
    bool shown_ = false;
};

}  // namespace economy
