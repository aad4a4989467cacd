// A picture of the level curve as an SVG image: XP up, level across.
#pragma once

#include "exp_table.h"
#include "texts_pl.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xptable {

// The words of the picture, so a page can draw it in its own language.
// Templates take {speed}, {levels}, {multiplier}, {shape}, {level}, {xp}.
struct PlotLabels {
    std::string_view title = teksty::en::kWykresTytul;
    std::string_view title_one_level = teksty::en::kWykresTytulJeden;
    std::string_view description = teksty::en::kWykresTytulOpis;  // before the title, in <title>
    std::string_view level_axis = teksty::en::kWykresOsLevel;
    std::string_view xp_axis = teksty::en::kWykresOsXp;
    std::string_view closing = teksty::en::kWykresZamkniecie;
    // {shape}: nothing for the plain quadratic curve, else ", " and these.
    std::string_view quadratic = teksty::en::kWykresKwadratowa;
    std::string_view linear = teksty::en::kWykresLiniowa;
    std::string_view power = teksty::en::kWykresPotegowa;
    std::string_view exponential = teksty::en::kWykresWykladnicza;
    std::string_view round = teksty::en::kWykresZaokraglenie;
    std::string_view group = teksty::en::kGrupa;  // between groups of three digits
};

struct PlotOptions {
    int width = 720;   // the picture's size in pixels (user units), at least kPlotMinWidth
    int height = 440;
    const PlotLabels* labels = nullptr;  // English when null
};
inline constexpr int kPlotMinWidth = 280;
inline constexpr int kPlotMaxWidth = 4000;

// The title line as the picture shows it.
std::string plot_title(const TableRequest& request, const PlotLabels& labels = {});

// 1,234,567 with the labels' separator.
std::string grouped(std::uint64_t value, std::string_view separator = ",");

// Draws rows 0..levels-1 as a curve, with labelled axes, round tick values
// and the parameters as the title; the closing entry is noted, not drawn, so
// it does not flatten the curve. A table of any size allowed by the budget
// gives a file of at most 200 KB: past a few points per pixel the curve is
// drawn from a sample that keeps its shape. Refuses exactly what build_table
// refuses; `out` is replaced only when the result is Built.
TableResult build_plot(const TableRequest& request, std::string& out,
                       const PlotOptions& options = {}, std::uint64_t budget = kTextBudget);

}  // namespace xptable
