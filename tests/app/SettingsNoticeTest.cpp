/*
 * Checks the settings notice. With no problems recorded it shows nothing and its text is empty.
 * With problems, one box titled 提示 lists each problem under a heading, prefixed by the file path,
 * plus ":line" when the line is not 0, with lines joined by CRLF.
 */
#include "app/SettingsNotice.h"

#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessGuiThread.h"
#include "support/ProgramSettings.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(SettingsNoticeTest, OneBoxListsTheLinesLeftOutAndNoneWhenThereAreNone)
{
    LoadedSettings settings;
    settings.filePath = "/home/用户/.config/pricorne/pricorne.conf";
    HeadlessGuiThread gui;
    HeadlessDialogs dialogs(gui);

    ShowSettingsNotice(dialogs, settings);
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(SettingsNoticeText(settings), "");

    settings.problems = {{0, "not a regular file; it is ignored"}, {7, "unknown section [x]"}};
    ShowSettingsNotice(dialogs, settings);
    const std::vector<ShownMessage> shown = dialogs.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, GBK("提示"));
    // The shown text is converted back to UTF-8 so it can be compared with the UTF-8 literal.
    EXPECT_EQ(AnsiToUtf8(shown[0].text),
        "设置文件中以下内容无法读取，已略过：\r\n"
        "/home/用户/.config/pricorne/pricorne.conf: not a regular file; it is ignored\r\n"
        "/home/用户/.config/pricorne/pricorne.conf:7: unknown section [x]");
}

}  // namespace
}  // namespace pricorne
