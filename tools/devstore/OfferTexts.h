#pragma once
// Names, paths and descriptive texts of the generated offers, in the two
// catalogue languages (traditional Chinese and English). Texts are raw UTF-8;
// the feed writer escapes them.

#include <cstdint>
#include <string>

namespace pricorne::devstore {

struct CatalogueOffer;

// How many distinct games a catalogue of this size draws its offers from.
int GameCountFor(int offerCount);

std::string FranchiseKey(int gameIndex);  // "battlefield"
std::string GameKey(int gameIndex);  // "battlefield-1"
std::string GameTitle(int gameIndex, bool chinese);

// How many variants (editions, packs, amounts, plans) the offer type has.
int VariantCount(const std::string& offerType, const std::string& subType);

// The store path of a variant of a game, such as
// "/battlefield/battlefield-1/expansion/season-pass".
std::string OfferPathFor(int gameIndex, const std::string& offerType, const std::string& subType, int variant);

// The English item name the store uses internally ("Battlefield 1 Deluxe Edition").
std::string ItemNameFor(int gameIndex, const std::string& offerType, const std::string& subType, int variant);

// The offer's display name in the language, decorations included.
std::string DisplayNameFor(const CatalogueOffer& offer, bool chinese);

// A shop description of `sentences` sentences (with HTML breaks), chosen by key.
std::string DescriptionFor(std::uint64_t key, bool chinese, int sentences);

// A locale code of the store's list (en_US, zh_TW, ...), by position.
const char* LocaleCode(int position);
int LocaleCount();

}  // namespace pricorne::devstore
