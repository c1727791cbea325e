#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Service.h"
#include "host/draw/AnimationSet.h"

namespace host {

class App;
class AnimationPlayer;

// Moves every running animation player on once a frame, after the late-frame hooks and
// before drawing, so an animated value overrides what game code set in that frame. Also
// keeps the animation files read so far, so that templates made again and again do not
// read them again.
class Animations : public Service {
public:
    explicit Animations(App& app) : app_(app) {}

    void draw() override;

    void add(AnimationPlayer& p);
    void remove(AnimationPlayer& p);

    AnimationSetPtr cached(std::string_view file) const;
    void keep(const std::string& file, AnimationSetPtr set) { files_[file] = std::move(set); }

private:
    App& app_;
    std::vector<AnimationPlayer*> players_;
    std::map<std::string, AnimationSetPtr, std::less<>> files_;
};

}  // namespace host
