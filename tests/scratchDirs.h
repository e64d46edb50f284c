/*
 * Builds a directory tree named after the test and the process and points the platform's file
 * layer at it; destruction deletes the tree but does not restore the earlier directories, so file
 * access belongs within the object's lifetime.
 */
#pragma once
// Fresh resource, documents and temporary directories for one test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/files/files.h"

struct ScratchDirs {
    std::filesystem::path root, resource, documents, temporary;

    explicit ScratchDirs(std::string_view name) {
        root = std::filesystem::temp_directory_path() /
               ("cairnfall-" + std::string(name) + "-" + std::to_string(::getpid()));
        // Process ids come round again, so a killed run may have left a tree of this name.
        std::filesystem::remove_all(root);
        resource = root / "resource";
        documents = root / "documents";
        temporary = root / "temporary";
        for (const auto& d : {resource, documents, temporary}) std::filesystem::create_directories(d);
        platform::files::setDirectory(platform::Dir::resource, resource);
        platform::files::setDirectory(platform::Dir::documents, documents);
        platform::files::setDirectory(platform::Dir::temporary, temporary);
    }
    ~ScratchDirs() {
        // With an error code remove_all reports failure instead of throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // A copy's destructor would delete the tree under the original.
    ScratchDirs(const ScratchDirs&) = delete;
    ScratchDirs& operator=(const ScratchDirs&) = delete;

    static void put(const std::filesystem::path& file, std::string_view text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string get(const std::filesystem::path& file) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};
