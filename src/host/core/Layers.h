#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class DataValue;

// The 32 object layers with their names, and which layers collide with which. Both come
// from assets/config/layers.json; a layer without a name there has none.
class Layers {
public:
    static constexpr int kCount = 32;
    Layers();

    // -1 when no layer has that name.
    int indexOf(std::string_view name) const;
    const std::string& nameOf(int layer) const;
    void setName(int layer, std::string name);

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool on);
    // Bit n set = layer n collides with `layer`.
    std::uint32_t collisionMask(int layer) const;

    // Layers that touch without pushing: their solid shapes meet and report contactBegin
    // as any solid shapes do, but neither stops, slows nor moves the other (the player
    // running through a pickup). Only for layers that collide.
    bool touchesOnly(int a, int b) const;
    void setTouchesOnly(int a, int b, bool on);

    // Reads {"names": {"0": "Default", ...}, "ignore": [["Bullet", "Bullet"], ...],
    // "touchOnly": [["Player", "Pickup"], ...]}. Returns an error text, empty on success.
    std::string load(const DataValue& v);

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> masks_;
    std::array<std::uint32_t, kCount> touchOnly_{};
};

}  // namespace host
