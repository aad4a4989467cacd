#include "plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace xptable;

struct Point {
    double x, y;
};

// The value of attribute `name` on the first element that starts with `tag`.
std::string attribute(const std::string& svg, const std::string& tag, const std::string& name)
{
    const std::size_t element = svg.find("<" + tag);
    if (element == std::string::npos)
        return "<no " + tag + ">";
    const std::size_t start = svg.find(" " + name + "=\"", element);
    if (start == std::string::npos || start > svg.find('>', element))
        return "<no " + name + ">";
    const std::size_t value = start + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

std::vector<Point> pairs(const std::string& list)
{
    std::vector<Point> points;
    std::istringstream in(list);
    std::string item;
    while (in >> item) {
        const std::size_t comma = item.find(',');
        points.push_back({std::strtod(item.c_str(), nullptr),
                          std::strtod(item.c_str() + comma + 1, nullptr)});
    }
    return points;
}

std::string plot(const TableRequest& request)
{
    std::string svg;
    const TableResult r = build_plot(request, svg);
    EXPECT_EQ(r.status, TableStatus::Built);
    EXPECT_EQ(r.text_size, svg.size());
    return svg;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Plot, SmallTableCarriesEveryRowAndTheClosingEntry)
{
    const std::string svg = plot({kNormal, 10, 100});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"),
              "0,0 1,300 2,1200 3,2700 4,4800 5,7500 6,10800 7,14700 8,19200 9,24300");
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
    const std::string svg = plot({kFast, 32768, 1});
    // Largest row 32767^2 = 1073676289: ticks every 200,000,000 up to 1,200,000,000.
    for (const char* label : {">0<", ">200,000,000<", ">1,000,000,000<", ">1,200,000,000<",
                              ">5,000<", ">35,000<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    EXPECT_EQ(svg.find(">1,073,676,289<"), std::string::npos) << "ticks are round numbers";
}

TEST(Plot, CurvePixelsFollowTheNumbers)
{
    const std::string svg = plot({kSlow, 50, 3});
    const std::vector<Point> pixels = pairs(attribute(svg, "polyline", "points"));
    const std::vector<Point> values = pairs(attribute(svg, "polyline", "data-xp"));
    ASSERT_EQ(pixels.size(), 50u);
    ASSERT_EQ(values.size(), 50u);
    for (std::size_t k = 1; k < pixels.size(); ++k) {
        EXPECT_GT(pixels[k].x, pixels[k - 1].x);
        EXPECT_LT(pixels[k].y, pixels[k - 1].y) << "more XP is higher up";
        // Equal steps in level are equal steps across.
        EXPECT_NEAR(pixels[k].x - pixels[k - 1].x, pixels[1].x - pixels[0].x, 0.11);
    }
}

// Many more rows than pixels: a sample, small, yet true to the curve.
TEST(Plot, LargeTablesAreSampledAndStaySmall)
{
    for (const TableRequest& request : {TableRequest{kFast, 32768, 1}, TableRequest{kSlow, 14654, 1},
                                        TableRequest{kFast, 16367998, 0}}) {
        const std::string svg = plot(request);
        EXPECT_LE(svg.size(), 200u * 1024u) << request.levels;
        const std::vector<Point> values = pairs(attribute(svg, "polyline", "data-xp"));
        const std::vector<Point> pixels = pairs(attribute(svg, "polyline", "points"));
        ASSERT_GE(values.size(), 1000u);
        ASSERT_LE(values.size(), 2000u);
        ASSERT_EQ(pixels.size(), values.size());
        EXPECT_EQ(values.front().x, 0.0);
        EXPECT_EQ(values.back().x, request.levels - 1.0) << "the last row is always drawn";
        EXPECT_EQ(count(svg, "<circle"), 0u);

        // Between two samples the straight line stays within a pixel of the curve.
        const double step = request.multiplier * (request.speed == kFast ? 1 : 5);
        const double y_per_xp = (pixels.front().y - pixels.back().y) /
                                std::max(1.0, values.back().y);
        for (std::size_t k = 1; k < values.size(); ++k) {
            ASSERT_GT(values[k].x, values[k - 1].x);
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
    std::string svg = plot({kFast, 0, 5});
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "");
    EXPECT_EQ(attribute(svg, "text class=\"closing\"", "data-level"), "0");
    // One row, and a flat table: marked, on a 0..1 axis rather than a zero-height one.
    svg = plot({kSlow, 1, 5});
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "0,0");
    EXPECT_EQ(count(svg, "<circle"), 1u);
    svg = plot({kNormal, 3, 0});
    EXPECT_EQ(attribute(svg, "polyline", "data-xp"), "0,0 1,0 2,0");
    EXPECT_NE(svg.find(">1<"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(Plot, RefusesWhatTheTableRefuses)
{
    for (const TableRequest& request :
         {TableRequest{kFast, 32769, 1}, TableRequest{kFast, 2147483647, 0},
          TableRequest{0, 3, 1}, TableRequest{kFast, 3, -1}}) {
        std::string svg = "kept", table;
        const TableResult expected = build_table(request, table);
        const TableResult r = build_plot(request, svg);
        EXPECT_EQ(r.status, expected.status) << request.levels;
        EXPECT_EQ(svg, "kept");
    }
}

}  // namespace
