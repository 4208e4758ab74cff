#include "OfferTexts.h"

#include "Catalogue.h"
#include "SeededRandom.h"

#include <array>
#include <string_view>

namespace pricorne::devstore {

namespace {

// One base game: franchise and key become the first two path segments, and the two names begin the
// titles.
struct TitleText {
    const char* franchise;
    const char* key;
    const char* english;
    const char* chinese;
};

// Franchises repeat across entries, so several games share a first path segment.
constexpr std::array<TitleText, 40> kTitles{{
    {"battlefield", "battlefield-1", "Battlefield 1", "戰地風雲 1"},
    {"battlefield", "battlefield-v", "Battlefield V", "戰地風雲 V"},
    {"battlefield", "battlefield-2042", "Battlefield 2042", "戰地風雲 2042"},
    {"the-sims", "the-sims-4", "The Sims 4", "模擬市民 4"},
    {"the-sims", "the-sims-3", "The Sims 3", "模擬市民 3"},
    {"need-for-speed", "need-for-speed-heat", "Need for Speed Heat", "極速快感：熱焰"},
    {"need-for-speed", "need-for-speed-payback", "Need for Speed Payback", "極速快感：血債血償"},
    {"mass-effect", "mass-effect-legendary-edition", "Mass Effect Legendary Edition", "質量效應 傳奇版"},
    {"dragon-age", "dragon-age-inquisition", "Dragon Age: Inquisition", "闇龍紀元：異端審判"},
    {"titanfall", "titanfall-2", "Titanfall 2", "泰坦降臨 2"},
    {"plants-vs-zombies", "battle-for-neighborville", "Plants vs. Zombies: Battle for Neighborville",
        "植物大戰殭屍：和睦小鎮保衛戰"},
    {"star-wars", "star-wars-jedi-fallen-order", "STAR WARS Jedi: Fallen Order", "星際大戰 絕地：組織殞落"},
    {"star-wars", "star-wars-battlefront-2", "STAR WARS Battlefront II", "星際大戰：戰場前線 II"},
    {"command-and-conquer", "remastered-collection", "Command & Conquer Remastered Collection",
        "終極動員令 & 紅色警戒 重製版合輯"},
    {"dead-space", "dead-space", "Dead Space", "絕命異次元"},
    {"crysis", "crysis-remastered", "Crysis Remastered", "末日之戰 重製版"},
    {"unravel", "unravel-two", "Unravel Two", "毛線小精靈 2"},
    {"a-way-out", "a-way-out", "A Way Out", "逃出生天"},
    {"it-takes-two", "it-takes-two", "It Takes Two", "雙人成行"},
    {"burnout", "burnout-paradise-remastered", "Burnout Paradise Remastered", "橫衝直撞：天堂 重製版"},
    {"mirrors-edge", "mirrors-edge-catalyst", "Mirror's Edge Catalyst", "靚影特務：關鍵催化"},
    {"simcity", "simcity", "SimCity", "模擬城市"},
    {"fifa", "fifa-23", "FIFA 23", "FIFA 23"},
    {"apex-legends", "apex-legends", "Apex Legends", "Apex 英雄"},
    {"spore", "spore", "Spore", "SPORE 星球演化"},
    {"kingdoms-of-amalur", "re-reckoning", "Kingdoms of Amalur: Re-Reckoning", "阿瑪拉王國：懲罰 重製版"},
    {"sea-of-solitude", "sea-of-solitude", "Sea of Solitude", "孤獨之海"},
    {"alice", "alice-madness-returns", "Alice: Madness Returns", "愛麗絲：驚魂記 瘋狂再臨"},
    {"medal-of-honor", "airborne", "Medal of Honor: Airborne", "榮譽勳章：空降神兵"},
    {"knockout-city", "knockout-city", "Knockout City", "躲避球大亂鬥"},
    {"grid", "grid-legends", "GRID Legends", "GRID 傳奇"},
    {"dirt", "dirt-5", "DIRT 5", "大地長征 5"},
    {"lost-in-random", "lost-in-random", "Lost in Random", "迷失於隨機"},
    {"wild-hearts", "wild-hearts", "WILD HEARTS", "狂野之心"},
    {"the-saboteur", "the-saboteur", "The Saboteur", "雙面特務"},
    {"theme-hospital", "theme-hospital", "Theme Hospital", "主題醫院"},
    {"dungeon-keeper", "dungeon-keeper", "Dungeon Keeper", "地城守護者"},
    {"wing-commander", "wing-commander-3", "Wing Commander III", "銀河飛將 III"},
    {"jade-empire", "jade-empire", "Jade Empire: Special Edition", "翡翠帝國 特別版"},
    {"tom-and-jerry", "cheese-chase", "Tom & Jerry: Cheese Chase", "湯姆貓與傑利鼠：起司大追擊"},
}};

// Later games of a series, for catalogues larger than the title list.
struct SubtitleText {
    const char* key;
    const char* english;
    const char* chinese;
};

// Indexed by series minus one, modulo the table size: series 1 takes "origins", series 8
// "who-goes-there", and series 9 wraps back to "origins".
constexpr std::array<SubtitleText, 8> kSubtitles{{
    {"origins", "Origins", "起源"},
    {"reloaded", "Reloaded", "再裝填"},
    {"legacy", "Legacy", "傳承"},
    {"frontiers", "Frontiers", "邊境"},
    {"rise-and-fall", "Rise & Fall", "興衰"},
    {"dark-tides", "Dark Tides", "黑潮"},
    {"redux", "Redux", "重生"},
    {"who-goes-there", "Who Goes There?", "誰在那裡？"},
}};

struct VariantText {
    const char* key;  // path segment
    const char* english;  // appended to the title
    const char* chinese;
};

// Base Game variants; their pool has no folder, so the edition key sits right after the game key.
constexpr std::array<VariantText, 6> kEditions{{
    {"standard-edition", "Standard Edition", "標準版"},
    {"deluxe-edition", "Deluxe Edition", "豪華版"},
    {"ultimate-edition", "Ultimate Edition", "終極版"},
    {"game-of-the-year-edition", "Game of the Year Edition", "年度版"},
    {"gold-edition", "Gold Edition", "黃金版"},
    {"champions-edition", "Champions Edition", "冠軍版"},
}};

constexpr std::array<VariantText, 9> kExtras{{
    {"season-pass", "Season Pass", "季票"},
    {"deluxe-upgrade", "Deluxe Upgrade", "豪華升級"},
    {"expansion-seasons", "Expansion Pack: Seasons", "資料片：四季"},
    {"map-pack", "Map Pack", "地圖包"},
    {"soundtrack", "Original Soundtrack", "原聲帶"},
    {"neon-and-chrome", "Cosmetic Bundle: Neon & Chrome", "外觀組合：霓虹 & 鍍鉻"},
    {"starter-kit", "Starter Kit", "新手包"},
    {"sword-and-shield-pack", "Sword & Shield Pack", "劍與盾 & 護甲包"},
    {"digital-artbook", "Digital Artbook", "數位設定集"},
}};

constexpr std::array<VariantText, 4> kBundles{{
    {"complete-collection", "Complete Collection", "完整合輯"},
    {"bundle", "Bundle", "同捆組合"},
    {"franchise-pack", "Franchise Pack", "系列合輯包"},
    {"double-pack", "Double Pack", "雙重包"},
}};

constexpr std::array<VariantText, 5> kCurrencies{{
    {"500-points", "500 Points", "500 點數"},
    {"1000-points", "1,000 Points", "1,000 點數"},
    {"2200-points", "2,200 Points", "2,200 點數"},
    {"5750-points", "5,750 Points", "5,750 點數"},
    {"12000-points", "12,000 Points", "12,000 點數"},
}};

constexpr std::array<VariantText, 3> kSubscriptions{{
    {"ea-play-1-month", "EA Play (1 Month)", "EA Play（1 個月）"},
    {"ea-play-12-months", "EA Play (12 Months)", "EA Play（12 個月）"},
    {"ea-play-pro", "EA Play Pro", "EA Play Pro 尊榮版"},
}};

constexpr std::array<VariantText, 1> kDemos{{{"demo", "Demo", "試玩版"}}};
// Chosen by sub-type rather than offer type, ahead of every other pool.
constexpr std::array<VariantText, 2> kTrials{{
    {"trial", "Trial", "試用版"},
    {"weekend-trial", "Weekend Trial", "週末試玩"},
}};
constexpr std::array<VariantText, 3> kOthers{{
    {"closed-beta", "Closed Beta", "封閉測試"},
    {"alpha-access", "Alpha Access", "Alpha 測試資格"},
    {"bonus-content", "Bonus Content", "額外內容"},
}};

// Points into one of the constexpr tables above, which have static storage, so a pool can be
// returned by value and used after the call.
struct VariantPool {
    const VariantText* texts;
    int count;
    const char* folder;  // path segment between game and variant; empty: none
};

// Takes count from the array's size, so a pool always agrees with its table.
template <std::size_t N> constexpr VariantPool Pool(const std::array<VariantText, N>& texts, const char* folder)
{
    return {texts.data(), static_cast<int>(N), folder};
}

VariantPool PoolFor(const std::string& offerType, const std::string& subType)
{
    // A sub-type containing "Trial" wins over the offer type, so a base game trial gets the trial
    // pool; types match case-sensitively, and any other type falls to kOthers under "extra".
    if (subType.find("Trial") != std::string::npos)
        return Pool(kTrials, "trial");
    if (offerType == "Base Game")
        return Pool(kEditions, "");
    if (offerType == "Extra Content")
        return Pool(kExtras, "expansion");
    if (offerType == "Bundle")
        return Pool(kBundles, "bundle");
    if (offerType == "Fictional Currency")
        return Pool(kCurrencies, "currency");
    if (offerType == "Subscription")
        return Pool(kSubscriptions, "subscription");
    if (offerType == "DEMO")
        return Pool(kDemos, "demo");
    return Pool(kOthers, "extra");
}

const VariantText& VariantOf(const std::string& offerType, const std::string& subType, int variant)
{
    const VariantPool pool = PoolFor(offerType, subType);
    // Wraps any variant into range, negatives too: with six editions, 7 gives index 1
    // (deluxe-edition) and -1 gives (-1 + 6) % 6 = 5 (champions-edition).
    return pool.texts[(variant % pool.count + pool.count) % pool.count];
}

// Index 45 gives 45 % 40 = 5, "Need for Speed Heat", with series 45 / 40 = 1.
const TitleText& TitleOf(int gameIndex) { return kTitles[static_cast<std::size_t>(gameIndex) % kTitles.size()]; }
int SeriesOf(int gameIndex) { return gameIndex / static_cast<int>(kTitles.size()); }

constexpr std::array<const char*, 14> kEnglishSentences{{
    "Experience the definitive edition of a modern classic, rebuilt for today's PCs.",
    "Team up with friends in cross-platform matches, or go it alone in a sprawling campaign.",
    "Explore a living world where every choice you make has consequences.",
    "Includes the base game plus all expansions released to date.",
    "<b>Pre-order now</b> and receive exclusive in-game items on launch day.",
    "Build, customise and upgrade your arsenal with hundreds of unlockable parts.",
    "Dynamic weather and destruction change the battlefield from moment to moment.",
    "Compete in seasonal events with new rewards every week.",
    "Requires a 64-bit processor and operating system; an internet connection is needed for online play.",
    "Online features require an EA account; you must be 13+ to register.",
    "Conditions & restrictions apply. See the \"Terms of Service\" for details.",
    "Fully voiced in 9 languages with subtitles in 15 more.",
    "Supports 4K resolution, HDR and ultra-wide monitors at up to 144 Hz.",
    "Not available in all territories; content may vary by region.",
}};

constexpr std::array<const char*, 14> kChineseSentences{{
    "體驗現代經典的決定版，為當今的電腦全面重製。",
    "與好友跨平台組隊對戰，或獨自踏上廣闊的戰役旅程。",
    "探索充滿生命力的世界，你的每一個選擇都會帶來後果。",
    "包含本體遊戲與目前已推出的所有資料片。",
    "<b>立即預購</b>，即可於發售當天獲得獨家遊戲內物品。",
    "以數百種可解鎖零件打造、自訂並升級你的武器庫。",
    "動態天氣與破壞效果讓戰場時時刻刻都在改變。",
    "參加季節活動，每週都有全新獎勵。",
    "需要 64 位元處理器與作業系統；線上遊戲需要網際網路連線。",
    "線上功能需要 EA 帳號；年滿 13 歲方可註冊。",
    "適用相關條件與限制，詳情請參閱「服務條款」。",
    "提供 9 種語言配音，另有 15 種語言字幕。",
    "支援 4K 解析度、HDR 及超寬螢幕，最高 144 Hz。",
    "並非所有地區均可購買；內容可能因地區而異。",
}};

constexpr std::array<const char*, 24> kLocales{{
    "en_US",
    "zh_TW",
    "zh_CN",
    "ja_JP",
    "ko_KR",
    "de_DE",
    "fr_FR",
    "es_ES",
    "es_MX",
    "it_IT",
    "pl_PL",
    "pt_BR",
    "ru_RU",
    "nl_NL",
    "cs_CZ",
    "sv_SE",
    "da_DK",
    "no_NO",
    "fi_FI",
    "tr_TR",
    "th_TH",
    "ar_SA",
    "hu_HU",
    "en_GB",
}};

std::string ReplaceEvery(std::string text, std::string_view what, std::string_view with)
{
    // Resumes the search just past the inserted text, so a replacement that contains what, as
    // "&amp;" contains "&", is not matched again: "A & B & C" becomes "A &amp; B &amp; C" in one
    // pass.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

}  // namespace

int GameCountFor(int offerCount)
{
    // Asks for one game per six offers but never fewer than the 40 titles: 600 offers give 100
    // games, while 100 offers give 40, as does 0.
    const int perGame = 6;
    const int wanted = offerCount / perGame;
    return wanted > static_cast<int>(kTitles.size()) ? wanted : static_cast<int>(kTitles.size());
}

std::string FranchiseKey(int gameIndex) { return TitleOf(gameIndex).franchise; }

std::string GameKey(int gameIndex)
{
    std::string key = TitleOf(gameIndex).key;
    const int series = SeriesOf(gameIndex);
    // Series 0 keeps the bare key; 363 (title 3, series 9) gives "the-sims-4-origins-9", since the
    // number is added only once the subtitles have wrapped past series 8.
    if (series > 0) {
        key += '-';
        key += kSubtitles[static_cast<std::size_t>(series - 1) % kSubtitles.size()].key;
        if (series > static_cast<int>(kSubtitles.size()))
            key += '-' + std::to_string(series);
    }
    return key;
}

std::string GameTitle(int gameIndex, bool chinese)
{
    const TitleText& title = TitleOf(gameIndex);
    std::string text = chinese ? title.chinese : title.english;
    const int series = SeriesOf(gameIndex);
    // Same rule as GameKey: index 45 gives "Need for Speed Heat: Origins" in English and
    // "極速快感：熱焰：起源" in Chinese.
    if (series > 0) {
        const SubtitleText& subtitle = kSubtitles[static_cast<std::size_t>(series - 1) % kSubtitles.size()];
        text += chinese ? "：" : ": ";
        text += chinese ? subtitle.chinese : subtitle.english;
        if (series > static_cast<int>(kSubtitles.size()))
            text += ' ' + std::to_string(series);
    }
    return text;
}

// Uses the same pool choice as paths and names, so the count matches the variants those functions
// wrap into.
int VariantCount(const std::string& offerType, const std::string& subType) { return PoolFor(offerType, subType).count; }

std::string OfferPathFor(int gameIndex, const std::string& offerType, const std::string& subType, int variant)
{
    const VariantPool pool = PoolFor(offerType, subType);
    std::string path = "/" + FranchiseKey(gameIndex) + "/" + GameKey(gameIndex);
    // An empty folder adds no segment: game 0, "Base Game", variant 1 gives
    // "/battlefield/battlefield-1/deluxe-edition", while "Extra Content" variant 0 gives
    // "/battlefield/battlefield-1/expansion/season-pass".
    if (*pool.folder)
        path += std::string("/") + pool.folder;
    path += '/';
    path += VariantOf(offerType, subType, variant).key;
    return path;
}

std::string ItemNameFor(int gameIndex, const std::string& offerType, const std::string& subType, int variant)
{
    // Always English, joined by a space: game 0, "Base Game", variant 1 gives "Battlefield 1
    // Deluxe Edition".
    return GameTitle(gameIndex, false) + " " + VariantOf(offerType, subType, variant).english;
}

std::string DisplayNameFor(const CatalogueOffer& offer, bool chinese)
{
    // The flag steps run in a fixed order: trademark sign on the title, variant suffix, quoting,
    // ampersand escaping, emoji, then question mark.
    std::string title = GameTitle(offer.gameIndex, chinese);
    if (offer.nameFlags & kNameTrademark)
        title += "™";
    const VariantText& variant = VariantOf(offer.offerType, offer.subType, offer.variant);
    // English joins with " - " and Chinese with a space: "Battlefield 1 - Deluxe Edition" against
    // "戰地風雲 1 豪華版".
    std::string name = title + (chinese ? " " : " - ") + (chinese ? variant.chinese : variant.english);
    if (offer.nameFlags & kNameQuoted)
        name = (chinese ? "「限定」\"" : "\"Limited\" ") + name + (chinese ? "\"" : "");
    if (offer.nameFlags & kNameHtmlAmpersand) {
        // Escaping runs after quoting, so the quote marks stay raw; when the name had no "&", a
        // literal " &amp; Bonus" (or " &amp; 特典") is added, so this flag always leaves at least
        // one entity.
        name = ReplaceEvery(name, "&", "&amp;");
        if (name.find("&amp;") == std::string::npos)
            name += chinese ? " &amp; 特典" : " &amp; Bonus";
    }
    if (offer.nameFlags & kNameEmoji)
        name += " \xF0\x9F\x8E\xAE";  // U+1F3AE video game
    if (offer.nameFlags & kNameQuestion)
        name += "?";
    return name;
}

std::string DescriptionFor(std::uint64_t key, bool chinese, int sentences)
{
    // The key seeds every draw below; zero or negative sentences gives an empty string.
    SeededRandom random(key);
    std::string text;
    for (int i = 0; i < sentences; ++i) {
        // Both sentence tables hold 14 entries in the same order, so one pick indexes either and
        // the two languages line up.
        const int pick = random.Below(static_cast<int>(kEnglishSentences.size()));
        text += chinese ? kChineseSentences[static_cast<std::size_t>(pick)]
                        : kEnglishSentences[static_cast<std::size_t>(pick)];
        // The Percent draws happen whatever the language, so the language changes only which table
        // and separator are used, not the sequence of picks. A separator follows every sentence,
        // the last included. Chinese gets none in the plain case, since its sentences end with
        // full-width punctuation.
        if (random.Percent(25)) {
            text += "<br><br>";
        } else if (random.Percent(10)) {
            text += "\n";
        } else if (!chinese) {
            text += ' ';
        }
    }
    return text;
}

// Positions wrap over the 24 codes: 24 gives "en_US" again and 25 gives "zh_TW".
const char* LocaleCode(int position) { return kLocales[static_cast<std::size_t>(position) % kLocales.size()]; }
int LocaleCount() { return static_cast<int>(kLocales.size()); }

}  // namespace pricorne::devstore
