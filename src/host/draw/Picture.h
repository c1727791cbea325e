#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Vec.h"
#include "host/core/Fields.h"

namespace host {

class App;

// What the catalogue knows about one picture: a region of a sheet image.
struct PictureData {
    std::string name;   // the asset name data files use
    std::string image;  // the sheet's PNG, relative to the asset roots
    int x = 0, y = 0, width = 0, height = 0;  // region of the sheet, pixels from its top left
    Vec2 pivot{0.5f, 0.5f};                   // fractions of the region, from its bottom left
    float pixelsPerUnit = 32;
};

// A picture the game can hold, compare and hand to renderers; empty is "no picture"
// (a renderer with none draws nothing). Cheap to copy.
class Picture {
public:
    Picture() = default;
    Picture(std::nullptr_t) {}
    explicit Picture(std::shared_ptr<const PictureData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    const PictureData* data() const { return data_.get(); }
    // Empty text for no picture.
    const std::string& name() const;
    int width() const { return data_ ? data_->width : 0; }
    int height() const { return data_ ? data_->height : 0; }
    Vec2 pivot() const { return data_ ? data_->pivot : Vec2{0.5f, 0.5f}; }
    float pixelsPerUnit() const { return data_ ? data_->pixelsPerUnit : 32.0f; }
    // Size in world units at scale 1.
    Vec2 worldSize() const;

    // The same picture (by name: two lookups of one name are equal).
    bool operator==(const Picture& o) const;

private:
    std::shared_ptr<const PictureData> data_;
};

// Pictures in data are asset names: "sheet/frame" for a frame of a sheet made by the art
// tool, or the path of a PNG file ("art/backdrop.png") for a whole image. Empty is none.
template <>
struct FieldReader<Picture> {
    static constexpr const char* kind = "a picture (\"sheet/frame\" or a .png file)";
    static std::string read(const DataValue& v, Picture& out, BindContext& ctx);
};

// A picture by asset name through the app's catalogue; none, with `error` saying why, when
// there is no such picture.
Picture findPicture(App& app, std::string_view name, std::string& error);

}  // namespace host
