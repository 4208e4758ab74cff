#pragma once
// What a local user could plant in the place of one of the program's
// profile files, which the program must neither read nor replace: each with
// the reason the program gives for leaving it alone.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pricorne::testkit {

struct PlantedFile {
    const char* name;
    std::string reason;
    std::function<void()> plant;  // puts it at the path, which must be free
};

// Links, a FIFO and an oversized file at `at`; a 2 MiB file starts with
// `content`. With `linkTarget`, also a link to that readable file.
inline std::vector<PlantedFile> PlantedFiles(
    const std::filesystem::path& at, const std::string& content, const std::string& linkTarget = {})
{
    std::vector<PlantedFile> planted = {
        {"a link to /dev/zero", "a symbolic link, not followed",
            [at] { std::filesystem::create_symlink("/dev/zero", at); }},
    };
    if (!linkTarget.empty())
        planted.push_back({"a link to a rate file", "a symbolic link, not followed",
            [at, linkTarget] { std::filesystem::create_symlink(linkTarget, at); }});
    planted.push_back({"a FIFO", "not a regular file", [at] { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }});
    planted.push_back({"a 2 MiB file", "larger than 1048576 bytes",
        [at, content] { std::ofstream(at, std::ios::binary) << content << std::string(std::size_t{2} << 20, ';'); }});
    return planted;
}

}  // namespace pricorne::testkit
