#pragma once
// The notice of a settings file with lines the program could not read: the
// program goes on with the rest of the file, and tells the user once, at
// start, which lines it left out and why.

#include <string>

namespace pricorne {

class Dialogs;
struct LoadedSettings;

// The notice's text (GBK): a line saying the listed lines were left out,
// then "FILE:LINE: reason" for each; empty when the file had no problem.
std::string SettingsNoticeText(const LoadedSettings& settings);

// Shows the notice in a message box titled "提示" when there is one.
void ShowSettingsNotice(Dialogs& dialogs, const LoadedSettings& settings);

}  // namespace pricorne
