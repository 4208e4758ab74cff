#pragma once
// The search box's Enter key: selects the rows whose English or display name
// contains the typed text or reads as it in pinyin, marks them in column 25
// ("1" for a match, "999" otherwise), moves them to the top and scrolls there.

#include <string>

namespace pricorne {

class Form;
class GameList;
class GuiThread;

// The hint the search box shows while it is empty and unfocused; a box
// holding it counts as empty.
const std::string& SearchBoxHint();

// Handler of a key pressed in the search box; key 13 (Enter) searches, every
// other key does nothing. A row matches when its search name (the English
// name followed directly by the display name, passed through
// NormaliseForSearch) contains the normalised box text, Latin letters
// compared without regard to case and only at character boundaries, or
// when the simplified form of the search name does, or when the normalised
// box text spells the names in pinyin (full syllables or initials, see
// PinyinQuery). An empty box matches no row; a box of removable characters
// alone matches every row with a name.
void OnSearchKey(GuiThread& gui, const Form& mainWindow, GameList& list, int key);

}  // namespace pricorne
