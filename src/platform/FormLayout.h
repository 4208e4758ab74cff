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

enum class ControlKind { List, Edit, GroupBox, DropDown, Radio, Button, Label };

// The edges of its parent a control keeps its distance to when the parent
// changes size: anchored left and right it grows with the parent's width,
// anchored right alone it moves with the right edge; likewise top and bottom.
enum Anchor : unsigned {
    kAnchorLeft = 1,
    kAnchorTop = 2,
    kAnchorRight = 4,
    kAnchorBottom = 8,
};
constexpr unsigned kAnchorTopLeft = kAnchorLeft | kAnchorTop;
constexpr unsigned kAnchorAllEdges = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;

struct ControlLayout {
    std::string name;  // form name (GBK)
    ControlKind kind = ControlKind::Label;
    std::string parent;  // form name of the group box holding it; "" for the window
    // Relative to the parent's client area, in pixels.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string text;  // caption or text (GBK)
    std::vector<std::string> items;  // drop-down list items (GBK)
    int currentItem = -1;  // drop-down list: -1 for none
    bool checked = false;  // radio buttons; one of a group is on
    unsigned anchors = kAnchorTopLeft;
    Rgb textColour = MakeRgb(0, 0, 0);
    Rgb backgroundColour = MakeRgb(255, 255, 255);
};

struct ListColumnLayout {
    std::string header;  // GBK
    int width = 0;  // 0 hides the column
    int headerImage = -1;  // index into the header images; -1 for none
};

// Radio buttons with the same parent form one group. A window whose minimum
// size is set can be resized down to it (and up without limit), its
// controls following their anchors; otherwise it keeps its size.
struct FormLayout {
    std::string caption;  // GBK
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int minimumWidth = 0;
    int minimumHeight = 0;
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
