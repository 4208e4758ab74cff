#pragma once
// Points the process's failure log at a fresh folder for one test and reads
// back what was written there; the log writes no file again afterwards.

#include "TestFolder.h"
#include "support/FailureLog.h"
#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pricorne::testkit {

class FailureLogCapture {
public:
    FailureLogCapture() : folder_("pricorne-failure-log") { FailureLog::Shared().SetFolder(folder_.Path().string()); }
    ~FailureLogCapture() { FailureLog::Shared().SetFolder({}); }
    FailureLogCapture(const FailureLogCapture&) = delete;
    FailureLogCapture& operator=(const FailureLogCapture&) = delete;

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    std::filesystem::path File() const { return folder_.Path() / FailureLog::kFileName; }

    // The lines of the log file so far, each without its time stamp
    // ("YYYY-MM-DD HH:MM:SS "): as FailureLog::FormatEntry gives them.
    std::vector<std::string> Entries() const
    {
        std::string text;
        ReadFileBytes(File().string(), text);
        std::vector<std::string> entries;
        for (const std::string& line : SplitText(text, "\n")) {
            if (!line.empty())
                entries.push_back(line.size() > kStampLength ? line.substr(kStampLength) : std::string());
        }
        return entries;
    }

private:
    static constexpr std::size_t kStampLength = 20;
    TestFolder folder_;
};

}  // namespace pricorne::testkit
