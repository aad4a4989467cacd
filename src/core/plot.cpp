#include "plot.h"

#include "table_rows.h"
#include "texts_pl.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace xptable {
namespace {

using namespace rows;

// The picture's frame, in SVG user units (pixels at 100 %).
constexpr int kWidth = 720;
constexpr int kHeight = 440;
constexpr int kLeft = 104;   // room for "1,073,741,824"
constexpr int kRight = 44;  // room for the last level label
constexpr int kTop = 48;
constexpr int kBottom = 56;
constexpr int kPlotWidth = kWidth - kLeft - kRight;
constexpr int kPlotHeight = kHeight - kTop - kBottom;
// Beyond this many points the curve is drawn from a sample: two points per
// pixel column keep the shape of a monotone curve.
constexpr std::uint64_t kMaxPoints = 2 * kPlotWidth;
constexpr std::uint64_t kMaxMarkers = 40;

// The speed as the window's list shows it.
const char* speed_label(int speed) noexcept
{
    switch (speed) {
    case kFast: return teksty::utf8::kFast;
    case kNormal: return teksty::utf8::kNormal;
    default: return teksty::utf8::kSlow;
    }
}

// 1,234,567
std::string grouped(std::uint64_t v)
{
    std::string digits = std::to_string(v);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += ',';
        out += digits[k];
    }
    return out;
}

std::string fixed1(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A round tick step (1, 2 or 5 times a power of ten, at least 1) giving at
// most `most` intervals up to `top`.
std::uint64_t tick_step(std::uint64_t top, std::uint64_t most) noexcept
{
    for (std::uint64_t power = 1;; power *= 10)
        for (std::uint64_t m : {1, 2, 5})
            if (top <= m * power * most)
                return m * power;
}

struct Axis {
    std::uint64_t top;   // the axis runs from 0 to top
    std::uint64_t step;  // between ticks
};

Axis axis_for(std::uint64_t largest, std::uint64_t most) noexcept
{
    const std::uint64_t step = tick_step(std::max<std::uint64_t>(largest, 1), most);
    const std::uint64_t top = std::max<std::uint64_t>((largest + step - 1) / step, 1) * step;
    return {top, step};
}

double x_of(std::uint64_t level, const Axis& a) noexcept
{
    return kLeft + static_cast<double>(level) / static_cast<double>(a.top) * kPlotWidth;
}

double y_of(std::uint64_t xp, const Axis& a) noexcept
{
    return kTop + kPlotHeight -
           static_cast<double>(xp) / static_cast<double>(a.top) * kPlotHeight;
}

// The levels drawn: all rows when they are few, else an even sample that
// always keeps the first and the last row.
std::uint64_t sampled_level(std::uint64_t k, std::uint64_t points, std::uint64_t rows) noexcept
{
    if (points == rows)
        return k;
    return (k * (rows - 1) + (points - 1) / 2) / (points - 1);
}

std::string svg(const TableRequest& request)
{
    const auto levels = static_cast<std::uint64_t>(request.levels);
    const std::uint64_t step = step_of(request.speed, request.multiplier);
    const std::uint64_t last_row = levels > 0 ? levels - 1 : 0;
    const Axis xs = axis_for(last_row, 8);
    const Axis ys = axis_for(last_row * last_row * step, 6);

    const std::string title = std::string(speed_label(request.speed)) + ", " +
                              grouped(levels) + (levels == 1 ? " level" : " levels") +
                              ", multiplier " + grouped(static_cast<std::uint64_t>(request.multiplier));

    std::string s;
    s.reserve(64 * 1024);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
         "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
         std::to_string(kWidth) + " " + std::to_string(kHeight) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\">\n";
    s += "<title>Experience per level: " + title + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + std::to_string(kWidth / 2) +
         "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" + title +
         "</text>\n";

    // Grid and ticks.
    const std::string left = std::to_string(kLeft);
    const std::string right = std::to_string(kLeft + kPlotWidth);
    const std::string bottom = std::to_string(kTop + kPlotHeight);
    s += "<g class=\"y-ticks\" stroke=\"#e0e0e0\">\n";
    for (std::uint64_t v = 0; v <= ys.top; v += ys.step) {
        const std::string y = fixed1(y_of(v, ys));
        s += "<line x1=\"" + left + "\" y1=\"" + y + "\" x2=\"" + right + "\" y2=\"" + y + "\"/>\n";
    }
    s += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (std::uint64_t v = 0; v <= ys.top; v += ys.step)
        s += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + fixed1(y_of(v, ys) + 4) +
             "\">" + grouped(v) + "</text>\n";
    s += "</g>\n<g class=\"x-labels\" text-anchor=\"middle\">\n";
    for (std::uint64_t v = 0; v <= xs.top; v += xs.step) {
        const std::string x = fixed1(x_of(v, xs));
        s += "<line x1=\"" + x + "\" y1=\"" + bottom + "\" x2=\"" + x + "\" y2=\"" +
             std::to_string(kTop + kPlotHeight + 5) + "\" stroke=\"#000000\"/>\n";
        s += "<text x=\"" + x + "\" y=\"" + std::to_string(kTop + kPlotHeight + 19) + "\">" +
             grouped(v) + "</text>\n";
    }
    s += "</g>\n";

    // Axes and their names.
    s += "<path class=\"axes\" d=\"M" + left + " " + std::to_string(kTop) + "V" + bottom + "H" +
         right + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    s += "<text x=\"" + std::to_string(kLeft + kPlotWidth / 2) + "\" y=\"" +
         std::to_string(kHeight - 10) + "\" text-anchor=\"middle\">Level</text>\n";
    s += "<text x=\"14\" y=\"" + std::to_string(kTop + kPlotHeight / 2) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
         std::to_string(kTop + kPlotHeight / 2) + ")\">XP</text>\n";

    // The curve. Its exact numbers ride along in data-xp ("level,xp ..."),
    // so anything reading the picture gets the table's values, not pixels.
    const std::uint64_t points = std::min(levels, kMaxPoints);
    std::string pixels;
    std::string values;
    for (std::uint64_t k = 0; k < points; ++k) {
        const std::uint64_t level = sampled_level(k, points, levels);
        const std::uint64_t xp = level * level * step;
        if (k > 0) {
            pixels += ' ';
            values += ' ';
        }
        pixels += fixed1(x_of(level, xs)) + "," + fixed1(y_of(xp, ys));
        values += std::to_string(level) + "," + std::to_string(xp);
    }
    s += "<polyline class=\"curve\" points=\"" + pixels + "\" data-xp=\"" + values +
         "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
    // A short table is a handful of levels: mark each, or one level would not show at all.
    if (points <= kMaxMarkers) {
        s += "<g class=\"markers\" fill=\"#1f5fbf\">\n";
        for (std::uint64_t level = 0; level < points; ++level)
            s += "<circle cx=\"" + fixed1(x_of(level, xs)) + "\" cy=\"" +
                 fixed1(y_of(level * level * step, ys)) + "\" r=\"3\"/>\n";
        s += "</g>\n";
    }

    // The closing entry is the cap, not a step of the curve: noted, not drawn.
    s += "<text class=\"closing\" data-level=\"" + std::to_string(levels) +
         "\" data-xp=\"1073741824\" x=\"" + right + "\" y=\"" + std::to_string(kTop - 8) +
         "\" text-anchor=\"end\" fill=\"#555555\">level " + grouped(levels) +
         " (closing entry): 1,073,741,824</text>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace

TableResult build_plot(const TableRequest& request, std::string& out, std::uint64_t budget)
{
    TableResult result = check_table(request, budget);
    if (result.status != TableStatus::Built)
        return result;
    try {
        std::string picture = svg(request);
        result.text_size = picture.size();
        out.swap(picture);
    } catch (const std::bad_alloc&) {
        result.status = TableStatus::TooLarge;
        result.rows_checked = 0;
    }
    return result;
}

}  // namespace xptable
