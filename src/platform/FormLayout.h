#pragma once
// Plain data describing a window: its place, size and caption, and per
// control the form name, kind, parent, place, design-time text, items,
// state and colours; for a window with a game list, the list's columns and
// its popup menu. Each platform builds its windows generically from one of
// these; the program supplies the content.

#include <string>
#include <vector>

#include "platform/Form.h"

namespace pricorne {

enum class ControlKind { List, Edit, GroupBox, DropDown, Radio, Button, Label, WebBrowser };

struct ControlLayout {
    std::string name;    // form name (GBK)
    ControlKind kind = ControlKind::Label;
    std::string parent;  // form name of the group box holding it; "" for the window
    // Relative to the parent's client area, in pixels.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string text;                // caption or text (GBK)
    std::vector<std::string> items;  // drop-down list items (GBK)
    int currentItem = -1;            // drop-down list: -1 for none
    bool checked = false;            // radio buttons; one of a group is on
    bool visible = true;
    Rgb textColour = MakeRgb(0, 0, 0);
    Rgb backgroundColour = MakeRgb(255, 255, 255);
};

struct ListColumnLayout {
    std::string header;    // GBK
    int width = 0;         // 0 hides the column
    int headerImage = -1;  // index into the header images; -1 for none
};

// Radio buttons with the same parent form one group.
struct FormLayout {
    std::string caption;  // GBK
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<ControlLayout> controls;
    // The game list's columns, for the one control of kind List.
    std::vector<ListColumnLayout> listColumns;
    // The list's popup menu: its name and items; "-" is a separator.
    std::string popupMenuName;
    std::vector<std::string> popupMenuItems;
};

// A text colour and the background it is drawn on.
struct RowColours {
    Rgb text;
    Rgb background;
};

// The colours of the layout's list control; black on white without one.
inline RowColours ListColours(const FormLayout& layout)
{
    for (const ControlLayout& control : layout.controls)
        if (control.kind == ControlKind::List)
            return {control.textColour, control.backgroundColour};
    return {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)};
}

}  // namespace pricorne
