/*
 * Builds the settings-problem notice from LoadedSettings and shows it in a box only when the text
 * is not empty.
 */
#include "app/SettingsNotice.h"

#include "platform/Dialogs.h"
#include "support/ProgramSettings.h"
#include "support/TextEncoding.h"

namespace pricorne {

std::string SettingsNoticeText(const LoadedSettings& settings)
{
    // No problems gives an empty text, which ShowSettingsNotice treats as nothing to show.
    if (settings.problems.empty())
        return {};
    std::string text = GBK("设置文件中以下内容无法读取，已略过：");
    for (const std::string& line : settings.ProblemLines())
        text += "\r\n" + Utf8ToAnsi(line);
    return text;
}

void ShowSettingsNotice(Dialogs& dialogs, const LoadedSettings& settings)
{
    if (const std::string text = SettingsNoticeText(settings); !text.empty())
        dialogs.ShowMessage(GBK("提示"), text, MessageIcon::Information);
}

}  // namespace pricorne
