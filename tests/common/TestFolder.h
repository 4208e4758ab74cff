#pragma once
// A fresh, empty folder for one test, named after the process and the running
// test so parallel test programs never share it; removed with its contents
// when the object goes away.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pricorne::testkit {

class TestFolder {
public:
    explicit TestFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Never throws: a run's last worker may still be closing a file (the
    // price store's side files come and go), so what a first pass could not
    // remove gets a second one.
    ~TestFolder()
    {
        std::error_code ignored;
        for (int pass = 0; pass < 2 && std::filesystem::exists(path_, ignored); ++pass)
            std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace pricorne::testkit
