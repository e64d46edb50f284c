/*
 * Encodes finished surfaces as PNG or JPEG and puts them on disk, touching a file just when its
 * bytes differ. The path's ending picks the encoder, the encoded image is held whole in memory,
 * and the writer compares it with the existing file before replacing that. The output folders are
 * kept here as shared state without a lock, so they must be set before threads start reading them.
 */
#include "output.h"

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {
Roots gRoots;
}

const Roots& roots() { return gRoots; }
void setRoots(Roots r) { gRoots = std::move(r); }

void writeIfChanged(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    fs::path p(path);
    // The size is compared first because it is cheap; contents are read just when the sizes agree.
    // Leaving an equal file alone keeps its modification time, so build steps that depend on it
    // need not run again.
    if (fs::exists(p) && fs::file_size(p) == bytes.size()) {
        std::ifstream in(p, std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return;
    }
    fs::create_directories(p.parent_path());
    // The temporary file lies beside its target, so the rename stays within one file system and a
    // reader does not meet a half-written picture.
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The stream lives in its own scope so that it is closed, and its buffer written out,
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

std::string encodePng(cairo_surface_t* surface) {
    std::string out;
    // Cairo delivers the PNG in chunks. The lambda captures nothing, as it must convert to a plain
    // C function pointer, and reaches the string through closure.
    auto sink = [](void* closure, const unsigned char* data, unsigned int len) -> cairo_status_t {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), len);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, sink, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::string encodeJpeg(cairo_surface_t* surface, int quality) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // In the RGB24 format the top byte of a pixel is undefined, so it may be read as alpha for
    // ARGB32 alone.
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;

    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // The library allocates this buffer and may move it as it grows, so buf and size are final
    // after jpeg_finish_compress; the caller then has to free it.
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before this call, and quality
    // and coding are adjusted after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[x];
            unsigned a = hasAlpha ? (p >> 24) : 255;
            // premultiplied over white
            row[x * 3 + 0] = static_cast<unsigned char>(((p >> 16) & 255) + (255 - a));
            // A premultiplied channel is at most a, so the sum stays within 255. Half-transparent
            // red, with a and red at 128, gives 128 + 127 = 255 for red and 127 for green and
            // blue.
            row[x * 3 + 1] = static_cast<unsigned char>(((p >> 8) & 255) + (255 - a));
            row[x * 3 + 2] = static_cast<unsigned char>((p & 255) + (255 - a));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buf), size);
    jpeg_destroy_compress(&cinfo);
    free(buf);
    return out;
}

void writeImage(const std::string& path, cairo_surface_t* surface) {
    // The match is case-sensitive and needs a character before the ending; other names, ".jpeg"
    // included, are written as PNG.
    bool jpg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
    writeIfChanged(path, jpg ? encodeJpeg(surface) : encodePng(surface));
}

std::string at2x(const std::string& path) {
    size_t dot = path.rfind('.');
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace assetgen
