/*
 * Turns finished frames into PNG files and back, and test-decodes the PNGs among the assets.
 * Writing runs in two stages: the encoder fills a memory buffer through a set of stream callbacks,
 * and only a complete encoding is then put on disk, so an encoding failure never touches the file
 * at the path. Reading converts whatever was loaded to packed 24-bit rows, the layout that writing
 * expects.
 */
#include "host/draw/ImageFile.h"

#include "host/core/Assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

namespace {

// SDL_image writes through an SDL_RWops and drops the errors of the file's close (where a
// full disk shows). It writes into memory here instead, and the file is written below.
struct MemoryPng {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

MemoryPng& memoryOf(SDL_RWops* rw) { return *static_cast<MemoryPng*>(rw->hidden.unknown.data1); }

Sint64 memorySize(SDL_RWops* rw) { return static_cast<Sint64>(memoryOf(rw).bytes.size()); }

// The new position may lie past the end; the bytes grow only when something is written there. A
// position before the start gives -1 and leaves the old one in place.
Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryPng& m = memoryOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                                                                     : static_cast<Sint64>(m.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    m.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(m.at);
}

size_t memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryPng& m = memoryOf(rw);
    std::size_t n = size * count;
    // Grows only when the write runs past the end, so writing over earlier bytes keeps those after
    // them. With 10 bytes held, 4 written at 8 make the size 12.
    if (m.at + n > m.bytes.size()) m.bytes.resize(m.at + n);
    std::memcpy(m.bytes.data() + m.at, data, n);
    m.at += n;
    return count;
}

// Frees the stream alone; the MemoryPng belongs to the caller, who still needs its bytes.
int memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(SDL_Surface* s, MemoryPng& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // The last argument makes SDL_image close the stream whether or not saving worked, so rw must
    // not be used or freed after this.
    return IMG_SavePNG_RW(s, rw, 1) == 0;
}

// Every write and the close are checked: on a full disk the bytes sit in the buffer until
// the close, which is the only call that fails.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The flush stands first in the condition so that it runs even after a short write. errno is
    // copied next, before fclose can change it.
    ok = std::fflush(f) == 0 && ok;
    int err = errno;
    // fclose also comes first, so the file is closed on every path; its error counts only when
    // nothing failed earlier.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return true;
    error = "cannot write " + path + ": " + std::strerror(err);
    // A cut-off picture would pass for a screenshot; what was there before is gone anyway.
    std::error_code ec;
    // Only a regular file is removed, so a path that names a device stays.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace

bool writePngFile(const std::string& path, const ScreenImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    // The surface borrows the pixels of image.rgb, which must hold width * height * 3 bytes and
    // outlive it. The encoder only reads them, which is why the const_cast is acceptable.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgb.data()), image.width,
                                                        image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    MemoryPng png;
    bool encoded = encodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) {
        error = "cannot make the PNG for " + path + ": " + IMG_GetError();
        return false;
    }
    return writeBytes(path, png.bytes, error);
}

std::vector<std::string> checkPictureFiles(const Assets& assets) {
    std::vector<std::string> problems;
    for (const auto& name : assets.listAll(".png")) {
        std::string err;
        auto bytes = assets.read(name, err);
        if (!bytes) {
            problems.push_back(name + ": " + err);
            continue;
        }
        // The stream reads straight from bytes without a copy, so bytes has to live until decoding
        // is done. An empty file gives no stream and is reported below as one that does not
        // decode.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
        if (!s) {
            problems.push_back(name + ": the picture does not decode (" + IMG_GetError() + ")");
            continue;
        }
        SDL_FreeSurface(s);
    }
    return problems;
}

bool readPngFile(const std::string& path, ScreenImage& image, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        error = SDL_GetError();
        return false;
    }
    image.width = rgb->w;
    image.height = rgb->h;
    image.rgb.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    // Copied row by row because SDL may pad its rows: at 5 pixels wide a row holds 15 bytes but
    // can take 16, while image.rgb has no gaps.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->pitch),
                    static_cast<std::size_t>(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return true;
}

}  // namespace host
