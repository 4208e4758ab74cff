// Treats arbitrary bytes as a profile file: reads some keys, writes one, and
// checks that the written value reads back and the other keys are unchanged.
#include "FuzzCheck.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using pricorne::fuzzing::Check;

const std::string& ScratchFile()
{
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "pricorne-fuzz-profile-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        return folder + "/PRX.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& file = ScratchFile();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // A value made of the input's first bytes, kept to letters and digits so
    // that it reads back as written.
    std::string value;
    for (std::size_t i = 0; i < size && value.size() < 12; ++i)
        value.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[data[i] % 36]);

    const std::string others[][2] = {{"EX", "TWD"}, {"EX", "Time"}, {"Other", "USD"}, {"ex", "usd2"}};
    std::string before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = pricorne::ReadProfileString(file, others[i][0], others[i][1], "<none>");

    // A file over the size limit is neither read nor replaced.
    if (size > pricorne::kMaxIniFileBytes) {
        Check(!pricorne::WriteProfileString(file, "EX", "USD", value));
        return 0;
    }
    Check(pricorne::WriteProfileString(file, "EX", "USD", value));
    Check(pricorne::ReadProfileString(file, "ex", "usd", "<none>") == value);
    for (int i = 0; i < 4; ++i)
        Check(pricorne::ReadProfileString(file, others[i][0], others[i][1], "<none>") == before[i]);
    return 0;
}
