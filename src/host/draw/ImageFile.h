#pragma once
#include <string>

#include "host/draw/Draw.h"

namespace host {

// PNG files of whole frames (screenshots, and the reference pictures tests compare with).
bool writePngFile(const std::string& path, const ScreenImage& image, std::string& error);
bool readPngFile(const std::string& path, ScreenImage& image, std::string& error);

}  // namespace host
