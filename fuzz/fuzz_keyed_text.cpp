// Loads arbitrary text as INI lines into the keyed text store and checks that
// every listing agrees with the lookups.
#include "FuzzCheck.h"
#include "support/KeyedTextStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    pricorne::KeyedTextStore store;
    // LoadText reports success exactly when the text is not empty.
    Check(store.LoadText(text) == !text.empty());

    std::vector<std::string> sections;
    Check(store.GetSections(sections) == store.SectionCount());
    int entries = 0;
    for (const std::string& section : sections) {
        std::vector<std::string> keys;
        const int count = store.GetKeys(section, keys);
        Check(count == store.EntryCount(section));
        entries += count;
        for (const std::string& key : keys) {
            const std::string value = store.Get(section, key);
            // Each key gets a fresh copy, so the store itself stays unchanged for the keys and
            // sections still to check.
            pricorne::KeyedTextStore copy = store;
            Check(copy.Set(section, key, value + "!"));
            Check(copy.Get(section, key) == value + "!");
            // Setting a key that already exists replaces its value and adds no entry.
            Check(copy.EntryCount() == store.EntryCount());
        }
    }
    // The per-section counts must add up to the store's total.
    Check(entries == store.EntryCount());

    if (!sections.empty()) {
        // Deleting a section must leave none of its entries behind.
        store.Delete(sections.front());
        Check(store.EntryCount(sections.front()) == 0);
    }
    return 0;
}
