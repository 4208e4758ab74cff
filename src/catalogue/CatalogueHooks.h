#pragma once
// What the catalogue load calls in the program's other subsystems, handed in
// by the application so the catalogue does not depend on them: the stored
// exchange rates, the first sort of the list and the end of the run.

#include <functional>

namespace pricorne {

struct CatalogueHooks {
    // Fills the rate boxes from the rate file.
    std::function<void()> loadRates;
    // Moves the offers flagged as on sale to the top of the list.
    std::function<void()> sortByDiscount;
    // Ends the run with the exit code. The program's own never returns; when
    // one does (a test's), the routine that called it stops there.
    std::function<void(int)> endProgram;
};

}  // namespace pricorne
