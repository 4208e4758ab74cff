#pragma once
// The titles of the message boxes a headless run has shown, in order.

#include "platform/headless/HeadlessDialogs.h"

#include <string>
#include <vector>

namespace pricorne::testkit {

inline std::vector<std::string> MessageTitles(const HeadlessDialogs& dialogs)
{
    std::vector<std::string> titles;
    for (const ShownMessage& message : dialogs.Messages())
        titles.push_back(message.title);
    return titles;
}

}  // namespace pricorne::testkit
