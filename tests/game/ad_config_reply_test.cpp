// The studio server's configuration reply: what each document applies to the hub, where the
// reading stops, and that the document is read as plain outside input.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/console.h"
#include "game/ads/AdConfigReply.h"
#include "game/support/hub_fixture.h"

using namespace Corvantis;

namespace {

using Names = std::vector<std::string>;
// This marks a priority list that was never set, which is not the same as a list that was set and
// holds no names. Cases that stop before a list is built expect this value, while a pattern with
// no recognised name expects Names{}.
const Names kAbsent{"<absent>"};
// Expected when the reading reaches the interstitial step and the reply has no
// interstitialPriorityPattern. Vectors are compared item by item, so the order counts as well as
// the names.
const Names kDefaultInterstitial{"TKEngineAdsImplementation", "TKVungleImplementation",
                                 "TKAdColonyImplementation"};
// The video counterpart, with TKAppLovinImplementation as an extra second entry. The two defaults
// must stay separate, because a case can have the interstitial list set and the video list still
// absent.
const Names kDefaultVideo{"TKEngineAdsImplementation", "TKAppLovinImplementation",
                          "TKVungleImplementation", "TKAdColonyImplementation"};

// The body goes in raw, with no escaping, so a case can pass CDATA, nested elements, character
// references or entities to the parser exactly as written.
std::string doc(const std::string& body) {
    return "<AdNetwork>" + body + "</AdNetwork>";
}
// The hub already holds 3 before a reply is applied, since cases that stop ahead of the rate also
// expect 3. Only cases with another number, such as 7 or 8, show that the rate came from the
// reply.
const std::string kRate = "<interstitialRateGameOver>3</interstitialRateGameOver>";
// A complete reply needs showCrossPromo even when nothing is promoted: MissingShowCrossPromo has
// the rate alone and does not start the networks.
const std::string kNoPromo = "<showCrossPromo>0</showCrossPromo>";
// Builds the whole promotion block. Both text arguments go in unchecked, so cases can try an
// unknown type or a consistency of "2". With withVideo false the last element is missing, which
// stops the reading after isConsistent has been read.
std::string promo(const std::string& type, const std::string& consistent, bool withVideo = true) {
    return "<showCrossPromo>1</showCrossPromo><crossPromoAdType>" + type +
           "</crossPromoAdType><crossPromoGameName>Other Game</crossPromoGameName>"
           "<crossPromoGameBundle>com.example.other</crossPromoGameBundle>"
           "<crossPromoGameIOSID>123</crossPromoGameIOSID><isConsistent>" +
           consistent +
           "</isConsistent><crossPromoBannerImageName>banner.png</crossPromoBannerImageName>" +
           (withVideo ? "<promoVideoName>promo.mp4</promoVideoName>" : "");
}

// One row of the table, filled by position, so a new field must be added to every row in the same
// place. From banner to testIds an empty optional skips the check. An empty promoted is itself an
// expectation: no download and no games. In a row, {} for a list means "not checked", and an
// expected empty list has to be written Names{}.
struct ReplyCase {
    // It becomes part of the generated test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::string reply;
    // Compared with the return value and with ADNETWORKSTARTED, and it also decides whether the
    // timer is expected to start the networks later.
    bool started;  // the reply started the networks
    std::optional<std::string> banner;
    std::optional<Names> interstitials, videos;
    std::optional<int> rate;
    std::optional<std::string> forcedTemplate;
    std::optional<Names> testIds;  // absent: unchanged (none)
    // Cross promotion: none, or the type and consistency handed to the download.
    std::optional<std::pair<CrossPromoAdType, bool>> promoted;
    // Whole lines are compared, and other lines may stand between them. An empty list checks
    // nothing.
    std::vector<std::string> logs;  // lines that must appear, in this order
};
// A case prints as its name, so test names and failures read the same in every build.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows pin the order of reading: test devices and banner, then the rate, interstitials, forced
// template, videos and cross promotion. A missing or invalid required value ends the reading but
// keeps what was applied before it. With a forced template of "two", for example, the default
// interstitials are set while the videos stay absent. The rate and showCrossPromo are required;
// the patterns, template and test devices may be left out.
std::vector<ReplyCase> replyCases() {
    return {
        {"BannerLastRecognisedWins",
         doc("<bannerPriorityPattern>TKAppLovin,TKAdmob</bannerPriorityPattern>" + kRate +
             kNoPromo),
         true,
         "TKAdmobImplementation",
         kDefaultInterstitial,
         kDefaultVideo,
         3,
         "TKVungleImplementation",
         std::nullopt,
         std::nullopt,
         {"BANNER PRIORITY ---TKAppLovinImplementation",
          "BANNER PRIORITY ---TKAdmobImplementation"}},
        {"BannerUnknownItemLogsAgain",
         doc("<bannerPriorityPattern>TKAdmob,TKNope</bannerPriorityPattern>" + kRate + kNoPromo),
         true,
         "TKAdmobImplementation",
         {},
         {},
         {},
         {},
         {},
         {},
         {"BANNER PRIORITY ---TKAdmobImplementation", "BANNER PRIORITY ---TKAdmobImplementation"}},
        {"RepeatedNamesRepeatEntries",
         doc(kRate +
             "<interstitialPriorityPattern>TKVungle,TKVungle,TKNope</interstitialPriorityPattern>" +
             kNoPromo),
         true,
         {},
         Names{"TKVungleImplementation", "TKVungleImplementation"},
         {},
         {},
         {},
         {},
         {},
         {"LIVE INTERSTITIAL PRIORITIES ARE ---", "TKVungleImplementation",
          "TKVungleImplementation"}},
        {"BlankAfterCommaMatchesNothing",
         doc(kRate + "<videoPriorityPattern>TKVungle, TKAdmob,,TKAdColony</videoPriorityPattern>" +
             kNoPromo),
         true,
         {},
         {},
         Names{"TKVungleImplementation", "TKAdColonyImplementation"},
         {},
         {},
         {},
         {},
         {"LIVE VIDEO PRIORITIES ---", "TKVungleImplementation", "TKAdColonyImplementation"}},
        {"NoRecognisedNameGivesAnEmptyList",
         doc(kRate + "<interstitialPriorityPattern>tkvungle</interstitialPriorityPattern>" +
             kNoPromo),
         true,
         {},
         Names{},
         {},
         {},
         {},
         {},
         {},
         {}},
        {"ForcedTemplateThreeChangesNothing",
         doc(kRate + "<forcedVideoAdTemplate>3</forcedVideoAdTemplate>" + kNoPromo),
         true,
         {},
         {},
         {},
         {},
         "TKVungleImplementation",
         {},
         {},
         {}},
        {"ForcedTemplateTwoIsEngineAds",
         doc(kRate + "<forcedVideoAdTemplate> 2 </forcedVideoAdTemplate>" + kNoPromo),
         true,
         {},
         {},
         {},
         {},
         "TKEngineAdsImplementation",
         {},
         {},
         {}},
        {"ForcedTemplateNotAnIntegerEndsTheReading",
         doc(kRate +
             "<forcedVideoAdTemplate>two</forcedVideoAdTemplate><videoPriorityPattern>TKVungle</"
             "videoPriorityPattern>" +
             kNoPromo),
         false,
         {},
         kDefaultInterstitial,
         kAbsent,
         3,
         "TKVungleImplementation",
         {},
         {},
         {}},
        {"ShowCrossPromoZero",
         doc(kRate + kNoPromo),
         true,
         {},
         {},
         {},
         {},
         {},
         {},
         std::nullopt,
         {}},
        {"ShowCrossPromoOneAndABlank",
         doc(kRate + "<showCrossPromo>1 </showCrossPromo>"),
         true,
         {},
         {},
         {},
         {},
         {},
         {},
         std::nullopt,
         {}},
        {"NotConsistentAtTwo",
         doc(kRate + promo("BannerTop", "2")),
         true,
         {},
         {},
         {},
         {},
         {},
         {},
         std::pair{CrossPromoAdType::BannerTop, false},
         {}},
        {"VideoConsistent",
         doc(kRate + promo("Video", "1")),
         true,
         {},
         {},
         {},
         {},
         {},
         {},
         std::pair{CrossPromoAdType::Video, true},
         {}},
        {"UnknownTypeIsBannerBottom",
         doc(kRate + promo("Sideways", "0")),
         true,
         {},
         {},
         {},
         {},
         {},
         {},
         std::pair{CrossPromoAdType::BannerBottom, false},
         {}},
        {"PromotionCutShortFetchesNothing",
         doc(kRate + promo("Video", "1", false)),
         false,
         {},
         {},
         {},
         {},
         {},
         {},
         std::nullopt,
         {}},
        {"NoPatternsGiveTheDefaultsAtOnce",
         doc(kRate + kNoPromo),
         true,
         "TKAppLovinImplementation",
         kDefaultInterstitial,
         kDefaultVideo,
         3,
         {},
         {},
         {},
         {}},
        {"TestDevicesKeepEmptyItems",
         doc("<AdmobTestDevices>aa,,bb </AdmobTestDevices>" + kRate + kNoPromo),
         true,
         {},
         {},
         {},
         {},
         {},
         Names{"aa", "", "bb "},
         {},
         {"ADMOB TEST IDs ---", "aa", "", "bb "}},
        {"MissingRateEndsAfterWhatCameBefore",
         doc("<AdmobTestDevices>aa</AdmobTestDevices><bannerPriorityPattern>TKAdmob</"
             "bannerPriorityPattern>" +
             kNoPromo),
         false,
         "TKAdmobImplementation",
         kAbsent,
         kAbsent,
         3,
         {},
         Names{"aa"},
         {},
         {}},
        {"RateWithSignAndWhiteSpace",
         doc("<interstitialRateGameOver>\n\t+7 </interstitialRateGameOver>" + kNoPromo),
         true,
         {},
         {},
         {},
         7,
         {},
         {},
         {},
         {}},
        {"RateAtTheLowerLimit",
         doc("<interstitialRateGameOver>-2147483648</interstitialRateGameOver>" + kNoPromo),
         true,
         {},
         {},
         {},
         std::numeric_limits<int>::min(),
         {},
         {},
         {},
         {}},
        {"RateBeyond32BitsIsNotAnInteger",
         doc("<interstitialRateGameOver>2147483648</interstitialRateGameOver>" + kNoPromo),
         false,
         {},
         kAbsent,
         kAbsent,
         3,
         {},
         {},
         {},
         {}},
        {"RateNotAnInteger",
         doc("<interstitialRateGameOver>3.0</interstitialRateGameOver>" + kNoPromo),
         false,
         {},
         kAbsent,
         {},
         3,
         {},
         {},
         {},
         {}},
        {"MissingShowCrossPromo",
         doc(kRate),
         false,
         {},
         kDefaultInterstitial,
         kDefaultVideo,
         3,
         {},
         {},
         {},
         {}},
        {"NotWellFormed",
         "<AdNetwork><interstitialRateGameOver>5</AdNetwork>",
         false,
         "<none>",
         kAbsent,
         kAbsent,
         3,
         {},
         {},
         {},
         {}},
        {"OtherRootAppliesNothing",
         "<Config><interstitialRateGameOver>5</interstitialRateGameOver><showCrossPromo>0</"
         "showCrossPromo></Config>",
         false,
         "<none>",
         kAbsent,
         kAbsent,
         3,
         {},
         {},
         {},
         {}},
        {"HtmlPageAppliesNothing",
         "<html><body><h1>Back soon</h1></body></html>",
         false,
         "<none>",
         kAbsent,
         kAbsent,
         3,
         {},
         {},
         {},
         {}},
        // The value is the element's whole text: CDATA and nested elements' text included.
        {"CdataAndNestedText",
         doc("<bannerPriorityPattern>TK<b>Ad</b><![CDATA[mob]]></"
             "bannerPriorityPattern><interstitialRateGameOver><![CDATA[ 6 "
             "]]></interstitialRateGameOver>" +
             kNoPromo),
         true,
         "TKAdmobImplementation",
         {},
         {},
         6,
         {},
         {},
         {},
         {}},
        {"FirstOfRepeatedElements",
         doc("<interstitialRateGameOver>8</interstitialRateGameOver><interstitialRateGameOver>9</"
             "interstitialRateGameOver>" +
             kNoPromo),
         true,
         {},
         {},
         {},
         8,
         {},
         {},
         {},
         {}},
        {"CharacterReferencesExpand",
         doc("<interstitialRateGameOver>&#52;</interstitialRateGameOver><showCrossPromo>&#x31;</"
             "showCrossPromo>" +
             std::string(
                 "<crossPromoAdType>Banner&#x54;op</crossPromoAdType><crossPromoGameName>A&amp;B</"
                 "crossPromoGameName><crossPromoGameBundle>b</"
                 "crossPromoGameBundle><crossPromoGameIOSID>1</"
                 "crossPromoGameIOSID><isConsistent>1</isConsistent><crossPromoBannerImageName>i</"
                 "crossPromoBannerImageName><promoVideoName>v</promoVideoName>")),
         true,
         {},
         {},
         {},
         4,
         {},
         {},
         std::pair{CrossPromoAdType::BannerTop, true},
         {}},
        // Declared entities are never expanded, inside or outside the document.
        {"DeclaredEntityStaysUnexpanded",
         "<!DOCTYPE AdNetwork [<!ENTITY r \"5\">]>" +
             doc("<interstitialRateGameOver>&r;</interstitialRateGameOver>" + kNoPromo),
         false,
         {},
         kAbsent,
         kAbsent,
         3,
         {},
         {},
         {},
         {}},
        {"ExternalEntityIsNotRead",
         "<!DOCTYPE AdNetwork [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" +
             doc("<AdmobTestDevices>&x;</AdmobTestDevices>" + kRate + kNoPromo),
         true,
         {},
         {},
         {},
         3,
         {},
         Names{"&x;"},
         {},
         {}},
    };
}

// It holds no state; the hub is built inside the test body, so no case sees what another one
// applied.
class ReplyReader : public ::testing::TestWithParam<ReplyCase> {};

// Brings the hub to the point where it waits for the reply, applies the reply directly, compares
// the state, and then lets the timer run to see who started the networks.
TEST_P(ReplyReader, AppliesInOrderAndStopsWhereItMust) {
    const ReplyCase& c = GetParam();
    HubFixture h;
    h.consent(1);
    h.load();
    h.runFor(1.1f);  // the start-up has set the forced template; the request waits
    // If the networks were already running, neither the result below nor the timer count at the
    // end would say anything about the reply, so the test stops here.
    ASSERT_FALSE(h.hub->ADNETWORKSTARTED);
    // Lines from the start-up must not satisfy the ordered search further down.
    h.clearLogs();
    TKUtilities& t = *h.hub;

    // False does not mean that nothing was applied, so the checks below run for both results.
    EXPECT_EQ(t.ApplyRemoteConfig(c.reply), c.started);
    EXPECT_EQ(t.ADNETWORKSTARTED, c.started);
    if (c.banner) {
        // The pointer is tested first because a reply that is not well formed, or has another
        // root, leaves no banner network. A reply that stops later keeps its banner:
        // MissingRateEndsAfterWhatCameBefore still expects TKAdmobImplementation.
        EXPECT_EQ(t.BANNERNETWORK ? TKUtilities::AdapterName(t.BANNERNETWORK.get()) : "<none>",
                  *c.banner);
    }
    if (c.interstitials) {
        // Repeated entries count: "TKVungle,TKVungle,TKNope" must give two TKVungleImplementation
        // names and nothing for the third item.
        EXPECT_EQ(HubFixture::names(t.interstitialImplementsPrioritized), *c.interstitials);
    }
    if (c.videos) {
        EXPECT_EQ(HubFixture::names(t.videoAdImplementsPrioritized), *c.videos);
    }
    if (c.rate) {
        EXPECT_EQ(t.INTERSTITIALRATE, *c.rate);
    }
    if (c.forcedTemplate) {
        // There is no null check as for the banner, because this relies on the template set during
        // start-up. A value of 2 replaces it with TKEngineAdsImplementation, and 3 leaves
        // TKVungleImplementation.
        EXPECT_EQ(TKUtilities::AdapterName(t.FORCEDVIDEOADTEMPLATE.get()), *c.forcedTemplate);
    }
    if (c.testIds) {
        // The next line dereferences the optional, so a missing value has to end the test here.
        ASSERT_TRUE(t.ADMOBTESTIDS.has_value());
        EXPECT_EQ(*t.ADMOBTESTIDS, *c.testIds);
        // The ids must also reach the adapter, unchanged: "aa,,bb " arrives as "aa", an empty item
        // and "bb " with its blank.
        EXPECT_EQ(h.adapter<TKAdmobImplementation>()->TEST_DEVICE_IDS, *c.testIds);
    }
    if (c.promoted) {
        // Exactly one download is expected, and the assertion also protects the index in the next
        // line.
        ASSERT_EQ(t.fetchImagesCalls.size(), 1u);
        EXPECT_EQ(t.fetchImagesCalls[0], *c.promoted);
        ASSERT_TRUE(t.Games.has_value());
        ASSERT_EQ(t.Games->size(), 1u);
        EXPECT_EQ(t.fetchedGameCrossPromoAdType, c.promoted->first);
        // Only "1" is expected to count as consistent; the rows with "0" and "2" expect false.
        EXPECT_EQ(t.local_isConsistent, c.promoted->second);
        EXPECT_TRUE(engine::Console::saw(std::string("Fetched Is Consistent = ") +
                                         (c.promoted->second ? "True" : "False")));
    } else {
        // A promotion that was cut short ends up here too, although its showCrossPromo is 1: an
        // incomplete block must neither start a download nor create the game list.
        EXPECT_TRUE(t.fetchImagesCalls.empty());
        EXPECT_FALSE(t.Games.has_value());
    }
    auto logs = HubFixture::logs();
    // The position is carried from one wanted line to the next and never goes back, which is what
    // enforces the order.
    size_t at = 0;
    for (const auto& want : c.logs) {
        while (at < logs.size() && logs[at] != want) ++at;
        // After a miss the position equals the size, and the increment moves it past the end. The
        // loop condition then keeps later searches from reading out of range, and they fail as
        // well.
        EXPECT_LT(at, logs.size()) << "missing or out of order: " << want;
        // Stepping past the match means one logged line cannot serve twice.
        // BannerUnknownItemLogsAgain depends on this, as it wants the same line two times.
        ++at;
    }
    // The networks start once: from this reply, or from the timer when the reading stopped.
    h.runFor(6.1f);
    EXPECT_TRUE(t.ADNETWORKSTARTED);
    // The exact count covers both directions: the timer must not start the networks again after a
    // complete reply, and must start them once after an incomplete one.
    EXPECT_EQ(HubFixture::loggedCount("ADNETWORK INITIALIZED FROM TIME EXPIRATION"),
              c.started ? 0u : 1u);
}

// The last argument replaces the numeric suffix with the row's name, as in
// Hub/ReplyReader.AppliesInOrderAndStopsWhereItMust/VideoConsistent.
INSTANTIATE_TEST_SUITE_P(Hub, ReplyReader, ::testing::ValuesIn(replyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the state that the table's PromotionCutShortFetchesNothing row leaves out, using the
// same reply.
TEST(ReplyReader, CutPromotionKeepsWhatWasReadBeforeTheCut) {
    HubFixture h;
    h.consent(1);
    h.load();
    h.runFor(1.1f);
    h.hub->ApplyRemoteConfig(doc(kRate + promo("Video", "1", false)));
    // The consistency is stored as soon as it is read, so it survives the missing video name.
    EXPECT_TRUE(h.hub->local_isConsistent);
    // The reply asked for Video, so BannerBottom shows that the type is not taken over from an
    // incomplete promotion.
    EXPECT_EQ(h.hub->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerBottom);
    EXPECT_FALSE(h.hub->Games.has_value());
}

// Calls the two parsing helpers directly, for edge cases that would be clumsy to show through a
// whole reply.
TEST(ReplyReader, IntegersAndLists) {
    // An empty value means that the text must be rejected, which differs from a parsed 0.
    struct Int {
        const char* text;
        std::optional<int> value;
    };
    // White space around the number and one leading sign are accepted; inner blanks, a lone sign,
    // hexadecimal and digits of other scripts are not. The limits are those of 32 bits: 2147483647
    // passes, while -2147483649 is one below the minimum and gives no value instead of wrapping or
    // being clamped.
    for (const Int& c : std::initializer_list<Int>{{"0", 0},
                                                   {"-0", 0},
                                                   {" \r\n12\t", 12},
                                                   {"+2147483647", 2147483647},
                                                   {"-2147483649", std::nullopt},
                                                   {"99999999999999999999", std::nullopt},
                                                   {"", std::nullopt},
                                                   {"  ", std::nullopt},
                                                   {"+", std::nullopt},
                                                   {"1 2", std::nullopt},
                                                   {"0x10", std::nullopt},
                                                   {"١", std::nullopt}})
        EXPECT_EQ(AdConfigReply::parseInt(c.text), c.value) << c.text;
    // Empty text gives one empty item, not an empty list.
    EXPECT_EQ(AdConfigReply::splitList(""), (Names{""}));
    // Two commas always make three items, so leading and trailing empty ones are kept. The extra
    // parentheses stop the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(AdConfigReply::splitList(",a,"), (Names{"", "a", ""}));
}

}  // namespace
