#pragma once
// Helpers shared by the display tests: a private temporary directory and small generated images.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "config.h"
#include "platform/display/displayObject.h"
#include "platform/display/images.h"
#include "platform/files/files.h"

namespace displaytest {

inline std::filesystem::path makeTempDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("cairnfall-display-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

/// Writes a PNG whose pixel (x, y) has colour fn(x, y).
inline void writePng(const std::filesystem::path& file, int w, int h, const std::function<SDL_Color(int, int)>& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = fn(x, y);
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

inline void writeSolidPng(const std::filesystem::path& file, int w, int h, SDL_Color c) {
    writePng(file, w, h, [c](int, int) { return c; });
}

/// Each test gets a fresh stage, a 640 x 960 device screen and its own temporary directory as Dir::temporary.
class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        platform::files::setDirectory(platform::Dir::temporary, dir);
        config::configureEngine();
        config::setDevicePixelSize(640, 960);
        platform::display::resetStage();
    }
    void TearDown() override {
        platform::display::resetStage();
        platform::display::images::clear();
        config::setDevicePixelSize(640, 960);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

} // namespace displaytest
