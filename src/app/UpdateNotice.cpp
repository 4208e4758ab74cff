/*
 * Fetches the announcement through gui.RunAside and checks the text for the version keyword. When
 * the keyword is there, it shows the text with the version line in front.
 */
#include "app/UpdateNotice.h"

#include "platform/Dialogs.h"
#include "platform/GuiThread.h"
#include "support/HttpFileReader.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

namespace pricorne {

std::string AnnouncementAddress(std::string_view makerHost)
{
    return "https://" + std::string(makerHost) + "/Corvat/PRXPatch.cfg";
}

std::string UpdateNoticeText(std::string_view fileText, std::string_view programVersion)
{
    // A text without the keyword, such as an empty one, gives an empty notice, and then nothing is
    // shown.
    if (FindText(fileText, GBK("版本")) < 0)
        return {};
    return GBK("当前版本: ") + std::string(programVersion) + "\r\n\r\n" + std::string(fileText);
}

void ShowUpdateNotice(GuiThread& gui, Dialogs& dialogs, std::string_view makerHost, std::string_view programVersion)
{
    std::string fileText;
    // The address is built into the capture, while fileText is captured by reference and read as
    // soon as RunAside returns.
    gui.RunAside([&fileText, address = AnnouncementAddress(makerHost)] {
        fileText = ReadHttpFile(address, kAnnouncementMaxBytes, HttpRequest::kSmallAnswerDeadlineMs, "announcement");
    });
    const std::string notice = UpdateNoticeText(fileText, programVersion);
    if (!notice.empty())
        dialogs.ShowMessage("Announcement", notice);
}

}  // namespace pricorne
