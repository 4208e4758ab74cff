#pragma once
// The maker's announcement: a short GBK text file on the maker's web site,
// fetched once at start and shown with the running version when it looks
// like an announcement (it mentions "版本").

#include <cstddef>
#include <string>
#include <string_view>

namespace pricorne {

class Dialogs;
class GuiThread;

// The largest announcement read. The announcement is a few lines for a
// message box; 64 KiB is more than a box can show.
inline constexpr std::size_t kAnnouncementMaxBytes = std::size_t{64} << 10;

// The announcement file on the maker's site (host or host:port).
std::string AnnouncementAddress(std::string_view makerHost);

// The notice for an announcement file's text: "当前版本: ", the version, an
// empty line and the whole file text; empty text when the file is no
// announcement.
std::string UpdateNoticeText(std::string_view fileText, std::string_view programVersion);

// Fetches the announcement aside from the GUI thread, which keeps processing
// events meanwhile, and, when it is one, shows it in a message box titled
// "Announcement" and waits until it is closed. A failed fetch (a file over
// kAnnouncementMaxBytes, or one not there within the deadline of a small
// answer, included) or a file that is no announcement shows nothing.
void ShowUpdateNotice(GuiThread& gui, Dialogs& dialogs, std::string_view makerHost, std::string_view programVersion);

}  // namespace pricorne
