/*
 * Draws experience tables as SVG through build_plot and checks the resulting text. The helpers cut
 * attributes, group labels and title lines out of the picture by plain string search, so the tests
 * depend on tag order and on exact class names. Curves are checked twice: the data attributes hold
 * the numbers, the points attribute holds the pixels, and the two lists run in step. Later tests
 * add hours of play, a second table to compare and narrow widths. Refused requests must report a
 * status and leave the output string as it was.
 */
#include "writers/plot.h"
#include "writers/formats.h"

#include "table/hours.h"

#include "requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace xptable;

// Serves both pixel positions and data values. For data, x is the level and y is XP or hundredths
// of an hour. These are whole numbers that a double holds exactly at the sizes used here, which is
// why tests may compare them with EXPECT_EQ.
struct Point {
    double x, y;
};

// The value of attribute `name` on the first element that starts with `tag`.
std::string attribute(const std::string& svg, const std::string& tag, const std::string& name)
{
    // The tag is matched as a prefix, so it may carry attributes: `text class="closing"` picks one
    // kind of text, while plain `polyline` takes whichever polyline comes first, which the tests
    // rely on being the main table's XP curve.
    const std::size_t element = svg.find("<" + tag);
    // A missing element or attribute gives a text in angle brackets instead of an empty string,
    // because an empty value is a real result: a table with no rows has an empty data-xp.
    if (element == std::string::npos)
        return "<no " + tag + ">";
    // The leading space keeps a name from matching the tail of a longer one: `xp` does not match
    // inside `data-xp`.
    const std::size_t start = svg.find(" " + name + "=\"", element);
    // A match beyond the element's closing bracket belongs to a later element and counts as
    // missing.
    if (start == std::string::npos || start > svg.find('>', element))
        return "<no " + name + ">";
    // The 3 covers the space before the name and the equals sign and quote after it.
    const std::size_t value = start + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

std::vector<Point> pairs(const std::string& list)
{
    // Items are split at white space and each must have the form x,y. An empty list gives no
    // points.
    std::vector<Point> points;
    std::istringstream in(list);
    std::string item;
    while (in >> item) {
        const std::size_t comma = item.find(',');
        // strtod stops at the first character that cannot belong to the number, so for "3,2700"
        // the first call reads 3 up to the comma and the second reads 2700 after it.
        points.push_back({std::strtod(item.c_str(), nullptr),
                          std::strtod(item.c_str() + comma + 1, nullptr)});
    }
    return points;
}

std::string plot(const TableRequest& request)
{
    // Uses the default options. The checks are EXPECT because gtest's ASSERT macros return without
    // a value and so do not compile in a function that returns a string.
    std::string svg;
    const TableResult r = build_plot(request, svg);
    EXPECT_EQ(r.status, TableStatus::Built);
    EXPECT_EQ(r.text_size, svg.size());
    return svg;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches would count as well.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Plot, SmallTableCarriesEveryRowAndTheClosingEntry)
{
    const std::string svg = plot(scaled_table(kNormal, 10, 100));
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // At normal speed with multiplier 100, row i holds 300 i^2: row 9 is 300 * 81 = 24,300.
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"),
              "0,0 1,300 2,1200 3,2700 4,4800 5,7500 6,10800 7,14700 8,19200 9,24300");
    // The closing entry sits one past the last row: rows run from 0 to 9, so its level is 10. Its
    // XP is 2^30, not the next value of the curve.
    EXPECT_EQ(attribute(svg, "text class=\"closing\"", "data-level"), "10");
    EXPECT_EQ(attribute(svg, "text class=\"closing\"", "data-xp"), "1073741824");
    EXPECT_NE(svg.find("<title>Experience per level: Normal Exp, 10 levels, multiplier 100</title>"),
              std::string::npos);
    EXPECT_NE(svg.find(">Level</text>"), std::string::npos);
    EXPECT_NE(svg.find(">XP</text>"), std::string::npos);
    EXPECT_EQ(count(svg, "<circle"), 10u) << "a short table marks every level";
}

TEST(Plot, TicksAreRoundAndGrouped)
{
    const std::string svg = plot(scaled_table(kFast, 32768, 1));
    // Largest row 32767^2 = 1073676289: ticks every 200,000,000 up to 1,200,000,000.
    for (const char* label : {">0<", ">200,000,000<", ">1,000,000,000<", ">1,200,000,000<",
                              ">5,000<", ">35,000<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    EXPECT_EQ(svg.find(">1,073,676,289<"), std::string::npos) << "ticks are round numbers";
}

TEST(Plot, CurvePixelsFollowTheNumbers)
{
    const std::string svg = plot(scaled_table(kSlow, 50, 3));
    const std::vector<Point> pixels = pairs(attribute(svg, "polyline", "points"));
    const std::vector<Point> values = pairs(attribute(svg, "polyline", "data-xp"));
    // The sizes are asserted, not just expected, because the loop below reads pixels[1] and would
    // run out of range on a short list.
    ASSERT_EQ(pixels.size(), 50u);
    ASSERT_EQ(values.size(), 50u);
    for (std::size_t k = 1; k < pixels.size(); ++k) {
        EXPECT_GT(pixels[k].x, pixels[k - 1].x);
        // SVG's y axis points down, so a higher value has a smaller y.
        EXPECT_LT(pixels[k].y, pixels[k - 1].y) << "more XP is higher up";
        // Equal steps in level are equal steps across.
        EXPECT_NEAR(pixels[k].x - pixels[k - 1].x, pixels[1].x - pixels[0].x, 0.11);
    }
}

// Many more rows than pixels: a sample, small, yet true to the curve.
TEST(Plot, LargeTablesAreSampledAndStaySmall)
{
    // The last request has multiplier 0, so millions of rows lie on a flat line; the other two are
    // steep curves at different speeds.
    for (const TableRequest& request : {scaled_table(kFast, 32768, 1),
                                        scaled_table(kSlow, 14654, 1),
                                        scaled_table(kFast, 16367998, 0)}) {
        const std::string svg = plot(request);
        EXPECT_LE(svg.size(), 200u * 1024u) << request.levels;
        const std::vector<Point> values = pairs(attribute(svg, "polyline", "data-xp"));
        const std::vector<Point> pixels = pairs(attribute(svg, "polyline", "points"));
        // Stops the test on an empty list, since front() and back() are read below.
        ASSERT_GE(values.size(), 1000u);
        ASSERT_LE(values.size(), 2000u);
        ASSERT_EQ(pixels.size(), values.size());
        EXPECT_EQ(values.front().x, 0.0);
        EXPECT_EQ(values.back().x, request.levels - 1.0) << "the last row is always drawn";
        EXPECT_EQ(count(svg, "<circle"), 0u);

        // Between two samples the straight line stays within a pixel of the curve.
        const Scaled& scale = *scaled(request);
        // Row i of these tables is step * i^2. Only fast (factor 1) and slow (factor 5) occur in
        // the list above; another speed would need its own factor here.
        const double step = scale.multiplier * (scale.speed == kFast ? 1 : 5);
        // Pixels of height per XP, taken from the drawn curve itself. The max keeps the flat
        // table, whose last value is 0, from dividing by zero.
        const double y_per_xp = (pixels.front().y - pixels.back().y) /
                                std::max(1.0, values.back().y);
        for (std::size_t k = 1; k < values.size(); ++k) {
            // Strictly rising levels also keep the division for t away from zero.
            ASSERT_GT(values[k].x, values[k - 1].x);
            // Levels are whole, so the midpoint is rounded down and t makes up for it. With step 1
            // and samples at 10 and 40, mid is 25 and t is 0.5; the line gives 850, the curve 625,
            // and the gap of 225 XP is then turned into pixels.
            const double mid = std::floor((values[k].x + values[k - 1].x) / 2);
            const double t = (mid - values[k - 1].x) / (values[k].x - values[k - 1].x);
            const double line = values[k - 1].y + t * (values[k].y - values[k - 1].y);
            EXPECT_LE(std::abs(line - mid * mid * step) * y_per_xp, 1.0) << "near level " << mid;
        }
    }
}

TEST(Plot, EdgeTablesStillDraw)
{
    // No rows at all: axes and the closing entry only.
    std::string svg = plot(scaled_table(kFast, 0, 5));
    // Empty means the polyline is there without points. Were the attribute missing, the helper
    // would return "<no data-xp>" and this would fail.
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "");
    EXPECT_EQ(attribute(svg, "text class=\"closing\"", "data-level"), "0");
    // One row, and a flat table: marked, on a 0..1 axis rather than a zero-height one.
    svg = plot(scaled_table(kSlow, 1, 5));
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "0,0");
    EXPECT_EQ(count(svg, "<circle"), 1u);
    svg = plot(scaled_table(kNormal, 3, 0));
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "0,0 1,0 2,0");
    EXPECT_NE(svg.find(">1<"), std::string::npos);
    // A scale divided by a zero range of levels or XP would print these words as coordinates.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(Plot, RefusesWhatTheTableRefuses)
{
    // 32,769 fast levels is the first count past the limit: its last row would be 32768^2 = 2^30,
    // while the 32,768 levels used above end at 32767^2.
    for (const TableRequest& request :
         {scaled_table(kFast, 32769, 1), scaled_table(kFast, 2147483647, 0),
          scaled_table(0, 3, 1), scaled_table(kFast, 3, -1)}) {
        std::string svg = "kept", table;
        // build_table supplies the expected status, so the plot is held to agree with the table
        // and no status is written out here.
        const TableResult expected = build_table(request, table);
        const TableResult r = build_plot(request, svg);
        EXPECT_EQ(r.status, expected.status) << request.levels;
        EXPECT_EQ(svg, "kept");
    }
}

// ---- Hours of play and a second table --------------------------------------

TableRequest earning(TableRequest r, const char* earn)
{
    // The request is taken by value, so the caller's own copy keeps its earn unchanged.
    r.earn = read_expression(earn);
    return r;
}

std::string plot_with(const TableRequest& request, const TableRequest* compare, int width = 720,
                      const PlotLabels* labels = nullptr)
{
    PlotOptions options;
    options.width = width;
    options.labels = labels;
    options.compare = compare;
    // Starts as true so that the check below fails unless build_plot writes false on success, even
    // when there is no table to compare.
    bool compare_failed = true;
    options.compare_failed = &compare_failed;
    std::string svg;
    const TableResult r = build_plot(request, svg, options);
    EXPECT_EQ(r.status, TableStatus::Built) << describe(r.refusal, Language::English);
    EXPECT_FALSE(compare_failed);
    return svg;
}

// The texts of the group with this class, in order.
std::vector<std::string> texts_of(const std::string& svg, const std::string& group)
{
    std::vector<std::string> out;
    // The closing quote makes the class match exact: "hours" would not find "hours-labels".
    const std::size_t start = svg.find("<g class=\"" + group + "\"");
    if (start == std::string::npos)
        return out;
    // The group ends at the first closing tag, so this works only for groups without groups inside
    // them.
    const std::size_t end = svg.find("</g>", start);
    // When no text is left, find returns npos, the largest value, which is never below end, so the
    // loop stops.
    for (std::size_t at = svg.find("<text", start); at < end; at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at) + 1;
        out.push_back(svg.substr(open, svg.find("</text>", open) - open));
    }
    return out;
}

using Texts = std::vector<std::string>;

TEST(PlotHours, TotalHoursAreASecondLineWithItsOwnAxis)
{
    // Level i needs 300 i^2 at 300 an hour: i^2 hours to reach it.
    const std::string svg = plot_with(earning(scaled_table(kNormal, 10, 100), "300"), nullptr);
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"),
              "0,0 1,300 2,1200 3,2700 4,4800 5,7500 6,10800 7,14700 8,19200 9,24300")
        << "the table's curve stays the first line";
    // Hours are written in hundredths: level 9 takes 2700 * 9 / 300 = 81 hours and appears as
    // 8100.
    EXPECT_EQ(attribute(svg, "polyline class=\"hours\"", "data-hours"),
              "0,0 1,100 2,400 3,900 4,1600 5,2500 6,3600 7,4900 8,6400 9,8100");
    EXPECT_EQ(texts_of(svg, "hours-labels"), (Texts{"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(texts_of(svg, "legend"), (Texts{"XP", "hours of play"}));
    EXPECT_NE(svg.find(">Hours of play</text>"), std::string::npos);
    EXPECT_EQ(count(svg, "<circle"), 20u) << "both short lines mark every level";
    // The hours line rises to the top of its axis as the numbers say: 81 of 100 hours.
    const std::vector<Point> hours = pairs(attribute(svg, "polyline class=\"hours\"", "points"));
    const std::vector<Point> xp = pairs(attribute(svg, "polyline", "points"));
    ASSERT_EQ(hours.size(), 10u);
    const double bottom = hours.front().y;
    // The last XP value, 24,300, lies below the axis end at 25,000, so its height is stretched by
    // that ratio to find the y of the axis top.
    const double top = bottom - (bottom - xp.back().y) * 25000 / 24300;  // the XP axis ends at 25,000
    EXPECT_NEAR((bottom - hours.back().y) / (bottom - top), 0.81, 0.005);
    EXPECT_EQ(xp.back().x, hours.back().x);
}

TEST(PlotHours, WordsAndDecimalsInPolish)
{
    const PlotLabels polish = plot_labels(Language::Polish);
    // 1083 XP at 3000 an hour: 0.361 h at the last level, ticks every 0.1 h.
    const TableRequest request = earning(scaled_table(kNormal, 20, 1), "3000");
    const std::string pl = plot_with(request, nullptr, 720, &polish);
    EXPECT_EQ(texts_of(pl, "legend"), (Texts{"Exp", "godziny gry"}));
    EXPECT_NE(pl.find(">Godziny gry</text>"), std::string::npos);
    EXPECT_EQ(texts_of(pl, "hours-labels"), (Texts{"0", "0,1", "0,2", "0,3", "0,4"}));
    EXPECT_EQ(texts_of(plot_with(request, nullptr), "hours-labels"),
              (Texts{"0", "0.1", "0.2", "0.3", "0.4"}));
    // Whole hours grouped as the XP is.
    const std::string many =
        plot_with(earning(scaled_table(kFast, 1000, 1000), "100"), nullptr, 720, &polish);
    EXPECT_EQ(texts_of(many, "hours-labels"),
              (Texts{"0", "2\u00a0000\u00a0000", "4\u00a0000\u00a0000", "6\u00a0000\u00a0000",
                     "8\u00a0000\u00a0000", "10\u00a0000\u00a0000"}));
}

// Many levels: every line keeps the sample's levels, and the hours are the
// exact totals at them.
TEST(PlotHours, SampledLinesCarryTheExactTotals)
{
    const TableRequest request = earning(scaled_table(kFast, 32768, 1), "1000 + level / 3");
    const std::string svg = plot_with(request, nullptr);
    EXPECT_LE(svg.size(), 200u * 1024u);
    const std::vector<Point> xp = pairs(attribute(svg, "polyline", "data-xp"));
    const std::vector<Point> hours = pairs(attribute(svg, "polyline class=\"hours\"", "data-hours"));
    // That is 2 * 572 = 1144 points.
    ASSERT_EQ(xp.size(), 2u * (720 - 148)) << "two points per pixel of the plot without the axis";
    ASSERT_EQ(hours.size(), xp.size());
    const Hours exact = hours_for(request);
    ASSERT_EQ(exact.result.status, TableStatus::Built);
    for (std::size_t k = 0; k < xp.size(); ++k) {
        ASSERT_EQ(hours[k].x, xp[k].x);
        // The total is indexed by the sampled level, not by k, because the sample skips levels.
        // Both sides are in the same unit, so they must match exactly.
        ASSERT_EQ(hours[k].y, static_cast<double>(exact.total[static_cast<std::size_t>(xp[k].x)]))
            << "level " << xp[k].x;
    }
    EXPECT_EQ(hours.back().x, 32767.0);

    // A low, constant earn makes the hour totals long numbers, and comparing the table with itself
    // draws two XP and two hours lines, which puts the most text into the size limit.
    const TableRequest largest = earning(scaled_table(kFast, 32768, 1), "7");
    EXPECT_LE(plot_with(largest, &largest).size(), 200u * 1024u) << "four sampled lines";
}

TEST(PlotCompare, BothDesignsOnTheSameAxes)
{
    const TableRequest ten = scaled_table(kNormal, 10, 100);      // up to 24,300 at level 9
    const TableRequest fourteen = scaled_table(kFast, 14, 100);   // up to 16,900 at level 13
    // Each design takes both roles, so the axes must follow the larger values whichever table is
    // the main one.
    for (const auto& [main, other] : {std::pair{ten, fourteen}, std::pair{fourteen, ten}}) {
        const std::string svg = plot_with(main, &other);
        // The level axis reaches the longer table, the XP axis the higher one.
        EXPECT_EQ(texts_of(svg, "x-labels").back(), "13") << main.levels;
        EXPECT_EQ(texts_of(svg, "y-labels").back(), "25,000") << main.levels;
        EXPECT_EQ(pairs(attribute(svg, "polyline", "data-xp")).size(),
                  static_cast<std::size_t>(main.levels));
        const std::string compared = attribute(svg, "polyline class=\"curve compare\"", "data-xp");
        EXPECT_EQ(pairs(compared).size(), static_cast<std::size_t>(other.levels));
        // Eleven characters reach just past the second point, enough to tell the tables apart: 300
        // XP at level 1 for normal, 100 for fast.
        EXPECT_EQ(compared.substr(0, 11), other.levels == 10 ? "0,0 1,300 2" : "0,0 1,100 2");
        EXPECT_EQ(attribute(svg, "polyline class=\"curve compare\"", "stroke-dasharray"), "6 4");
        EXPECT_EQ(attribute(svg, "polyline", "stroke-dasharray"), "<no stroke-dasharray>");
        EXPECT_EQ(texts_of(svg, "legend"), (Texts{plot_title(main), plot_title(other)}));
        EXPECT_EQ(attribute(svg, "text class=\"closing\"", "data-level"), std::to_string(main.levels))
            << "the closing note is the main table's";
        // The quote is left open on purpose, so this also rules out "hours compare" and
        // "hours-labels".
        EXPECT_EQ(svg.find("class=\"hours"), std::string::npos) << "no earn, no hours";
    }
}

TEST(PlotCompare, HoursOfBothDesigns)
{
    const TableRequest a = earning(scaled_table(kNormal, 10, 100), "300");
    const TableRequest b = earning(scaled_table(kFast, 14, 100), "100 * (level + 1)");
    std::string svg = plot_with(a, &b);
    EXPECT_EQ(texts_of(svg, "legend"), (Texts{plot_title(a), plot_title(b), "XP", "hours of play"}));
    EXPECT_EQ(attribute(svg, "polyline class=\"hours\"", "data-hours").substr(0, 11), "0,0 1,100 2");
    // 100/100 + 300/200 + 500/300 hours: 4.17 at level 3.
    const std::vector<Point> other = pairs(attribute(svg, "polyline class=\"hours compare\"", "data-hours"));
    ASSERT_EQ(other.size(), 14u);
    // Each step is paid at the rate of the level it starts from: 1 + 1.5 + 1.667 = 4.167 hours,
    // written as 417 hundredths.
    EXPECT_EQ(other[3].y, 417);
    EXPECT_EQ(attribute(svg, "polyline class=\"hours compare\"", "stroke-dasharray"), "6 4");
    EXPECT_EQ(texts_of(svg, "hours-labels").back(), "100") << "the hours axis spans both: 81 and 42.89";

    // An earn on one side only: its hours alone.
    const TableRequest plain = scaled_table(kFast, 14, 100);
    svg = plot_with(a, &plain);
    EXPECT_NE(svg.find("<polyline class=\"hours\""), std::string::npos);
    EXPECT_EQ(svg.find("<polyline class=\"hours compare\""), std::string::npos);
}

TEST(PlotCompare, LongTitlesAreShortenedToFitAPhone)
{
    // The exponent is given in hundredths, so 250 shows as power 2.5.
    const TableRequest power{
        .source = Scaled{.shape = shape::Power{.exponent = 250}, .speed = kFast, .multiplier = 10},
        .levels = 300,
        .round = 2,
    };
    const TableRequest other = earning(scaled_table(kSlow, 2000, 1), "1000");
    const std::string wide = plot_with(power, &other);
    EXPECT_EQ(texts_of(wide, "legend")[0], "Fast Exp, 300 levels, multiplier 10, power 2.5, round 2");
    const std::string narrow = plot_with(power, &other, 334);
    const Texts legend = texts_of(narrow, "legend");
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0].substr(legend[0].size() - 3), "...");
    // At 6.4 px a character plus 28 px, 318 px has room for 45 characters. The full first title
    // has 55 and must be cut, while the second has 36 and fits.
    EXPECT_LE(static_cast<double>(legend[0].size()) * 6.4 + 28, 334 - 16) << legend[0];
    EXPECT_EQ(legend[1], "Slow Exp, 2,000 levels, multiplier 1") << "a short one stays whole";
    // The title still breaks onto two lines, and the legend starts below it.
    EXPECT_NE(narrow.find("<tspan"), std::string::npos);
    // Cutting the picture here makes the helper's first text the legend's own and not the title.
    const std::size_t legend_at = narrow.find("<g class=\"legend\"");
    EXPECT_GT(std::stod(attribute(narrow.substr(legend_at), "text", "y")), 38 + 12);
}

// The title's lines: the texts of its tspans, or its one text.
Texts title_lines(const std::string& svg)
{
    // Relies on the title being the first bold text in the picture. The 19 used below is the
    // length of this search string.
    const std::size_t start = svg.find("font-weight=\"bold\">");
    const std::size_t end = svg.find("</text>", start);
    const std::string inner = svg.substr(start + 19, end - start - 19);
    if (inner.find("<tspan") == std::string::npos)
        return {inner};
    Texts lines;
    for (std::size_t at = inner.find("<tspan"); at != std::string::npos; at = inner.find("<tspan", at + 1)) {
        const std::size_t open = inner.find('>', at) + 1;
        lines.push_back(inner.substr(open, inner.find("</tspan>", open) - open));
    }
    return lines;
}

std::string without_spaces(std::string text)
{
    // A line break takes the place of a space, so wrapped and unwrapped titles can be compared
    // only once spaces are gone from both.
    std::erase(text, ' ');
    return text;
}

TEST(PlotTitle, LongTitlesWrapToANarrowPlotAndLoseNothing)
{
    TableRequest ends{.source = Between{.shape = shape::Power{.exponent = 125}, .first = 1000000,
                                        .last = 1000000000},
                      .levels = 99999, .round = 9};
    // A formula's words have no space to break at: it breaks inside them.
    const TableRequest formula = scaled_table(
        kFast, 1000, 1, formula_shape("level*level+level*level*2+level*3+floor(level/7)*11+ceil(level/9)"));
    TableRequest power = scaled_table(kSlow, 30000, 1, shape::Power{.exponent = 125});
    power.round = 9;
    const PlotLabels polish = plot_labels(Language::Polish);
    for (const TableRequest* request : std::initializer_list<const TableRequest*>{&ends, &formula, &power})
        for (const PlotLabels* labels : {static_cast<const PlotLabels*>(nullptr), &polish})
            for (const int width : {kPlotMinWidth, 334, 720}) {
                const std::string svg = plot_with(*request, nullptr, width, labels);
                const std::size_t at = svg.find("<title>") + 7;
                const std::string whole = svg.substr(at, svg.find("</title>") - at);
                const Texts lines = title_lines(svg);
                std::string joined;
                for (const std::string& line : lines) {
                    // These titles' characters average over 0.45 em: at 12 px a
                    // line of more than this many runs past the picture.
                    const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
                        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped,
                        // so a two-byte Polish letter counts once.
                        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
                    });
                    // 5.4 is 0.45 * 12 px. A width of 334 leaves 318 px, so at most 58 characters
                    // a line.
                    EXPECT_LE(static_cast<double>(characters), (width - 16) / 5.4) << line;
                    EXPECT_FALSE(line.empty());
                    joined += line;
                }
                // The joined lines are looked up inside the title element instead of being
                // compared for equality, so that element may hold further text around them.
                EXPECT_NE(without_spaces(whole).find(without_spaces(joined)), std::string::npos)
                    << "every word kept, in order: " << joined;
                // The plot starts below the last line.
                const std::string axes = attribute(svg, "path class=\"axes\"", "d");
                // Each title line after the first moves the plot down by 14: the axes start at y
                // 48 for one line, 62 for two, 76 for three. The path is cut before its first V,
                // leaving just the starting point.
                EXPECT_EQ(axes.substr(0, axes.find('V')),
                          "M104 " + std::to_string(48 + 14 * (static_cast<int>(lines.size()) - 1)));
                if (width == 720 && labels == nullptr && request != &ends) {
                    EXPECT_EQ(lines.size(), 1u) << "a wide picture keeps one line";
                }
            }
}

TEST(PlotCompare, RefusesWhatEitherTableRefuses)
{
    const TableRequest good = earning(scaled_table(kNormal, 10, 100), "300");
    // The status must be that of whichever table failed, and compare_failed tells the caller which
    // one it was.
    struct Case {
        const char* name;
        TableRequest main, other;
        TableStatus status;
        bool compare_failed;
    };
    // "5 - level" reaches 0 at level 5, inside the ten levels, so the earn stops being positive
    // partway through the table.
    const Case cases[] = {
        {"compared_over_the_limit", good, scaled_table(kFast, 32769, 1), TableStatus::OverLimit, true},
        {"compared_earn_not_positive", good, earning(scaled_table(kFast, 10, 1), "5 - level"),
         TableStatus::Refused, true},
        {"main_earn_not_positive", earning(scaled_table(kFast, 10, 1), "5 - level"), good,
         TableStatus::Refused, false},
        {"main_bad", scaled_table(kFast, 3, -1), good, TableStatus::BadRequest, false},
    };
    for (const Case& c : cases) {
        PlotOptions options;
        options.compare = &c.other;
        // Starts as the opposite of the expected value, so the check passes only if build_plot
        // sets the flag on failure too.
        bool compare_failed = !c.compare_failed;
        options.compare_failed = &compare_failed;
        std::string svg = "kept";
        const TableResult r = build_plot(c.main, svg, options);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(compare_failed, c.compare_failed) << c.name;
        EXPECT_EQ(svg, "kept") << c.name;
        // The refusal kind is checked just for this status; the over-limit and bad-request cases
        // are told apart by status alone.
        if (c.status == TableStatus::Refused) {
            EXPECT_EQ(r.refusal.kind, RowRefusal::EarnNotPositive) << c.name;
        }
    }
}

}  // namespace
