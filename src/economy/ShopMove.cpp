/*
 * Sets the object's position each frame from a timer that Shopswitch() puts back to zero.
 */
#include "economy/ShopMove.h"

#include <algorithm>

namespace economy {

void ShopMove::update() {
    // Reaches 1 after half a second and stays there. At 0.25 s t is 0.5, which puts x at -4.125 in
    // either direction.
    float t = std::clamp(timer * 2, 0.0f, 1.0f);
    host::Object* cam = Camera.get();
    float y = cam ? cam->transform().position().y : transform().position().y;
    constexpr float kSpan = kFirstPageX - kSecondPageX;
    float x = Switch == 1 ? kSecondPageX + kSpan * t : kFirstPageX - kSpan * t;
    transform().setPosition({x, y, 0});
    timer += deltaTime();
}

}  // namespace economy
