// A picture of the level curve as an SVG image: XP up, level across; with
// an earn, the hours of play to reach each level on a second axis; with a
// second table, both designs on the same axes.
#pragma once

#include "table/exp_table.h"
#include "texts/language.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xptable {

// The words of the picture, so a page can draw it in its own language.
// Templates take {speed}, {levels}, {multiplier}, {shape}, {level}, {xp}.
struct PlotLabels {
    std::string_view title;
    std::string_view title_one_level;
    std::string_view description;  // before the title, in <title>
    std::string_view level_axis;
    std::string_view xp_axis;
    std::string_view closing;
    // {shape}: nothing for the plain quadratic curve, else ", " and these.
    std::string_view quadratic;
    std::string_view linear;
    std::string_view power;
    std::string_view exponential;
    std::string_view round;
    std::string_view group;  // between groups of three digits
    std::string_view formula;   // {formula}: the text, shortened when long
    std::string_view imported;
    // Chosen ends: {levels}, {first}, {last}, {top} (the last level), {shape}.
    std::string_view title_ends;
    // The lines' names in the legend, the hours axis, and the decimal point
    // of its ticks.
    std::string_view xp_legend;
    std::string_view hours_legend;
    std::string_view hours_axis;
    std::string_view decimal;
    // A table brought in: {levels}, {shape}; no speed or multiplier made it.
    std::string_view title_imported;
};

// The words in one language, from the one list of texts.
PlotLabels plot_labels(Language language);

struct PlotOptions {
    int width = 720;   // the picture's size in pixels (user units), at least kPlotMinWidth
    int height = 440;
    const PlotLabels* labels = nullptr;  // English when null
    // A second design drawn on the same axes, dashed, the legend naming both
    // by their titles; its hours too when it has an earn.
    const TableRequest* compare = nullptr;
    // Where the compared table comes from, put before its title in the
    // legend ("old.pwn (gLevelXP): 13 levels, imported table"); may be empty.
    std::string_view compare_name;
    // Set to whether a failed result is the compared table's (else the main one's).
    bool* compare_failed = nullptr;
};
inline constexpr int kPlotMinWidth = 280;
inline constexpr int kPlotMaxWidth = 4000;

// The curve and its rounding in words, "power 2.5, round 2"; empty for the
// window's own curve (quadratic, no rounding).
std::string shape_words(const TableRequest& request,
                        const PlotLabels& labels = plot_labels(Language::English));

// A formula's text for a title or a comment line: spaces run together, and
// cut with "..." past `most` characters.
std::string shortened_formula(std::string_view text, std::size_t most = 48);

// The title line as the picture shows it.
std::string plot_title(const TableRequest& request,
                       const PlotLabels& labels = plot_labels(Language::English));

// 1,234,567 with the labels' separator.
std::string grouped(std::uint64_t value, std::string_view separator = ",");

// Draws rows 0..levels-1 as a curve, with labelled axes, round tick values
// and the parameters as the title; the closing entry is noted, not drawn, so
// it does not flatten the curve. A table of any size allowed by the budget
// gives a file of at most 200 KB: past a few points per pixel the curve is
// drawn from a sample that keeps its shape. Refuses exactly what build_table
// refuses, and with an earn what hours_for refuses; the same for a compared
// table. `out` is replaced only when the result is Built.
//
// Each line carries its numbers for anything reading the picture: the
// curves' data-xp and the hours lines' data-hours ("level,hundredths ..."),
// at the sampled levels; the compared table's lines have the class "compare".
TableResult build_plot(const TableRequest& request, std::string& out,
                       const PlotOptions& options = {}, std::uint64_t budget = kTextBudget);

}  // namespace xptable
