#pragma once
// How a fuzz target reports a broken promise of the code under test: it
// aborts, which libFuzzer records as a finding together with the input.

#include <cstdlib>

namespace pricorne::fuzzing {

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace pricorne::fuzzing
