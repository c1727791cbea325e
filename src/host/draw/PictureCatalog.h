#pragma once
#include <map>
#include <string>
#include <string_view>

#include "host/draw/Picture.h"

namespace host {

class Assets;

// Finds pictures by asset name. A sheet's index (art/<sheet>.pictures.json, written by the
// art tool) is read the first time one of its pictures is asked for; a plain PNG is
// measured from its header. Both are kept, so every lookup after the first is a map
// lookup. The drawing service owns one and offers it as a service; data that is read
// without it (the data check) uses a short-lived one.
class PictureCatalog {
public:
    explicit PictureCatalog(const Assets& assets) : assets_(assets) {}

    Picture find(std::string_view name, std::string& error);

    static constexpr float kDefaultPixelsPerUnit = 32;

private:
    struct Sheet {
        std::string error;  // why the sheet cannot be used, empty when it loaded
        std::map<std::string, Picture, std::less<>> pictures;
    };
    Sheet loadSheet(const std::string& sheet) const;
    Picture loadFile(const std::string& path, std::string& error) const;

    const Assets& assets_;
    std::map<std::string, Sheet, std::less<>> sheets_;
    std::map<std::string, Picture, std::less<>> files_;
};

}  // namespace host
