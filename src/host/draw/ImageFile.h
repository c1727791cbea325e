#pragma once
#include <string>
#include <vector>

#include "host/draw/Draw.h"

namespace host {

class Assets;

// PNG files of whole frames (screenshots, and the reference pictures tests compare with).
bool writePngFile(const std::string& path, const ScreenImage& image, std::string& error);
bool readPngFile(const std::string& path, ScreenImage& image, std::string& error);

// Decodes every PNG of the assets, as drawing would, and names each that does not decode
// (cut short, not a PNG): a sheet's header alone says nothing of the pixels after it.
std::vector<std::string> checkPictureFiles(const Assets& assets);

}  // namespace host
