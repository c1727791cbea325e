/*
 * Answers questions about a shared picture record and turns names from data into pictures, through
 * the app's catalogue when there is one.
 */
#include "host/draw/Picture.h"

#include "host/core/App.h"
#include "host/draw/PictureCatalog.h"

namespace host {

const std::string& Picture::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

// No picture, or a scale that is zero, negative or NaN, gives a zero size. 64 x 32 pixels at 32
// per unit give 2 x 1.
Vec2 Picture::worldSize() const {
    if (!data_ || !(data_->pixelsPerUnit > 0)) return {};
    return {static_cast<float>(data_->width) / data_->pixelsPerUnit, static_cast<float>(data_->height) / data_->pixelsPerUnit};
}

bool Picture::operator==(const Picture& o) const {
    if (data_ == o.data_) return true;
    return data_ && o.data_ && data_->name == o.data_->name;
}

// On an error out keeps its earlier value; null or empty text clears it.
std::string FieldReader<Picture>::read(const DataValue& v, Picture& out, BindContext& ctx) {
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out = {};
        return {};
    }
    if (!v.isString()) return "expected a picture name, got " + v.describe();
    std::string error;
    Picture p = findPicture(ctx.app(), v.asString(), error);
    if (!p) return error;
    out = std::move(p);
    return {};
}

Picture findPicture(App& app, std::string_view name, std::string& error) {
    if (auto* catalog = app.service<PictureCatalog>()) return catalog->find(name, error);
    // The result shares ownership of its record, so it outlives this catalogue.
    PictureCatalog once(app.assets());
    return once.find(name, error);
}

}  // namespace host
