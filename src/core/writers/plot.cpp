#include "writers/plot.h"
#include "writers/text_rows.h"

#include "table/field_number.h"
#include "table/hours.h"
#include "table/table_rows.h"
#include "texts/fill.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace xptable {
namespace {

using namespace rows;

// The picture's frame, in SVG user units (pixels at 100 %).
constexpr int kLeft = 104;   // room for "1,073,741,824"
constexpr int kRight = 44;   // room for the last level label
constexpr int kTop = 48;     // room for the title and the closing note
constexpr int kLineGap = 14;  // each more line of the title needs this much more
constexpr int kBottom = 56;
constexpr std::uint64_t kMaxMarkers = 40;

struct Frame {
    int width, height;
    int top;
    int plot_width, plot_height;
};

// How the title is set: as large as the width allows, on as many lines at
// the smallest size as it needs when one is not enough (a phone's narrow
// plot), broken after a comma where it can be, else at a space, else inside
// a word (a long formula).
struct TitleLayout {
    int font_size;
    std::vector<std::string> lines;
};

std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

// The advance of a character of DejaVu Sans Bold, in thousandths of the font
// size: the widest of the faces the picture names (Arial Bold is narrower),
// so a line measured by it fits whichever one draws it.
int bold_advance(char32_t c) noexcept
{
    static constexpr short kAscii[95] = {
        348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,   // ' ' to '/'
        696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,    // '0' to '?'
        1000, 774, 762, 734, 830, 683, 625, 821, 837, 372, 372, 775, 637, 995, 837, 850,   // '@' to 'O'
        706, 850, 770, 720, 553, 812, 719, 1067, 771, 632, 725, 457, 365, 457, 838, 500,   // 'P' to '_'
        500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,   // '`' to 'o'
        716, 716, 493, 595, 478, 712, 652, 924, 645, 621, 582, 712, 365, 712, 838};        // 'p' to '~'
    if (c >= 0x20 && c < 0x7f)
        return kAscii[c - 0x20];
    if (c == 0x142)  // ł
        return 371;
    if (c == 0xa0)
        return kAscii[0];  // the no-break space of Polish digit groups
    if (c >= 0xc0 && c < 0x250)
        return 870;  // Polish and other accented letters: no wider than N or O
    return 1070;     // anything else: as wide as W
}

// The width of a text at a font size, in thousandths of a pixel.
std::int64_t text_width(std::string_view utf8, int font_size)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7f >> n);
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        total += bold_advance(c);
        i += n;
    }
    return total * font_size;
}

// A piece of the title that stays on one line, and whether a space goes
// before it when it follows another on the same line.
struct TitlePiece {
    std::string text;
    bool spaced;
};

// The title cut into pieces no wider than `room`: at ", " first; a part
// still too wide at its spaces; a word still too wide between characters.
std::vector<TitlePiece> title_pieces(const std::string& title, std::int64_t room, int font)
{
    std::vector<TitlePiece> pieces;
    // Where the character that starts at `i` ends.
    const auto after = [](std::string_view w, std::size_t i) {
        ++i;
        while (i < w.size() && (static_cast<unsigned char>(w[i]) & 0xc0) == 0x80)
            ++i;
        return i;
    };
    const auto words = [&](std::string_view part, bool spaced) {
        for (std::size_t from = 0; from <= part.size();) {
            std::size_t to = part.find(' ', from);
            if (to == std::string_view::npos)
                to = part.size();
            std::string_view word = part.substr(from, to - from);
            bool space = from == 0 ? spaced : true;
            while (text_width(word, font) > room) {
                // The longest start of the word that fits (one character at least).
                std::size_t cut = after(word, 0);
                while (cut < word.size() && text_width(word.substr(0, after(word, cut)), font) <= room)
                    cut = after(word, cut);
                pieces.push_back({std::string(word.substr(0, cut)), space});
                word.remove_prefix(cut);
                space = false;
            }
            if (!word.empty())
                pieces.push_back({std::string(word), space});
            from = to + 1;
        }
    };
    std::size_t from = 0;
    for (std::size_t at = title.find(", "); at != std::string::npos; at = title.find(", ", at + 1)) {
        const std::string_view part(title.data() + from, at + 1 - from);
        if (text_width(part, font) <= room)
            pieces.push_back({std::string(part), from != 0});
        else
            words(part, from != 0);
        from = at + 2;
    }
    const std::string_view rest(title.data() + from, title.size() - from);
    if (text_width(rest, font) <= room)
        pieces.push_back({std::string(rest), from != 0});
    else
        words(rest, from != 0);
    return pieces;
}

// The pieces filled into lines no wider than `limit`, each as full as it goes.
std::vector<std::string> fill_lines(const std::vector<TitlePiece>& pieces, std::int64_t limit, int font)
{
    std::vector<std::string> lines;
    for (const TitlePiece& p : pieces) {
        if (!lines.empty()) {
            std::string longer = lines.back() + (p.spaced ? " " : "") + p.text;
            if (text_width(longer, font) <= limit) {
                lines.back().swap(longer);
                continue;
            }
        }
        lines.push_back(p.text);
    }
    return lines;
}

TitleLayout title_layout(const std::string& title, int width)
{
    const std::int64_t room = static_cast<std::int64_t>(width - 16) * 1000;
    if (text_width(title, 15) <= room)
        return {15, {title}};
    constexpr int kSmall = 12;
    if (text_width(title, kSmall) <= room)
        return {kSmall, {title}};
    const std::vector<TitlePiece> pieces = title_pieces(title, room, kSmall);
    const std::size_t fewest = fill_lines(pieces, room, kSmall).size();
    // As few lines as fit, and of them the most even: the narrowest limit
    // that still needs no more lines.
    std::int64_t low = 0, high = room;
    while (high - low > 1000) {
        const std::int64_t mid = low + (high - low) / 2;
        if (fill_lines(pieces, mid, kSmall).size() <= fewest)
            high = mid;
        else
            low = mid;
    }
    return {kSmall, fill_lines(pieces, high, kSmall)};
}

// The speed as the window's list shows it.
const char* speed_label(int speed) noexcept
{
    switch (speed) {
    case kFast: return texts::pl::kFast;
    case kNormal: return texts::pl::kNormal;
    default: return texts::pl::kSlow;
    }
}

// Text for SVG content: the labels may come from a page.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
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
        for (std::uint64_t m : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{5}})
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

double x_of(std::uint64_t level, const Axis& a, const Frame& f) noexcept
{
    return kLeft + static_cast<double>(level) / static_cast<double>(a.top) * f.plot_width;
}

double y_of(std::uint64_t xp, const Axis& a, const Frame& f) noexcept
{
    return f.top + f.plot_height -
           static_cast<double>(xp) / static_cast<double>(a.top) * f.plot_height;
}

// The levels drawn: all rows when they are few, else an even sample that
// always keeps the first and the last row.
std::uint64_t sampled_level(std::uint64_t k, std::uint64_t points, std::uint64_t rows) noexcept
{
    if (points == rows)
        return k;
    return (k * (rows - 1) + (points - 1) / 2) / (points - 1);
}

// One table's lines: its rows at the sampled levels, and the hours to reach
// them when it has an earn.
struct Series {
    const TableRequest* request;
    Rows* rows;
    std::uint64_t points;              // sampled levels, including the first and the last
    std::vector<std::uint64_t> hours;  // hundredths at the sampled levels; empty: no earn
    bool has_hours = false;

    std::uint64_t level(std::uint64_t k) const { return sampled_level(k, points, rows->levels); }
    std::uint64_t last_row() const { return rows->levels > 0 ? rows->levels - 1 : 0; }
    std::uint64_t largest() const { return rows->levels > 0 ? rows->at(last_row()) : 0; }
    std::uint64_t most_hours() const { return hours.empty() ? 0 : hours.back(); }
};

constexpr char kXpColour[] = "#1f5fbf";
constexpr char kHoursColour[] = "#b35400";
constexpr char kNeutral[] = "#444444";
constexpr char kDash[] = "6 4";
constexpr int kLegendRow = 18;      // each row of the legend adds this to the top
constexpr double kLegendChar = 6.4;  // a 12 px character, with a margin
constexpr int kLegendSample = 28;   // the line sample and its gap

// An hours tick: whole hours grouped, at most two decimals.
std::string hours_label(std::uint64_t hundredths, const PlotLabels& labels)
{
    std::string out = grouped(hundredths / 100, labels.group);
    const std::uint64_t cents = hundredths % 100;
    if (cents != 0) {
        out += labels.decimal;
        out += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0)
            out += static_cast<char>('0' + cents % 10);
    }
    return out;
}

struct LegendEntry {
    std::string text;
    const char* colour;
    bool dashed;
    bool new_row;  // the tables' entries and the lines' entries each start a row
    double width() const { return kLegendSample + static_cast<double>(characters(text)) * kLegendChar; }
};

// Entries packed into rows that fit the width.
std::vector<std::vector<const LegendEntry*>> legend_rows(const std::vector<LegendEntry>& entries,
                                                         int width)
{
    std::vector<std::vector<const LegendEntry*>> rows;
    double used = 0;
    for (const LegendEntry& e : entries) {
        const double w = e.width();
        if (rows.empty() || e.new_row || used + 16 + w > width - 16) {
            rows.emplace_back();
            used = w;
        } else {
            used += 16 + w;
        }
        rows.back().push_back(&e);
    }
    return rows;
}

std::string polyline(const char* cls, const std::string& pixels, const char* data,
                     const std::string& values, const char* colour, bool dashed)
{
    return std::string("<polyline class=\"") + cls + "\" points=\"" + pixels + "\" " + data +
           "=\"" + values + "\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\"" +
           (dashed ? std::string(" stroke-dasharray=\"") + kDash + "\"" : std::string()) + "/>\n";
}

// Circles for a short line, or one level would not show at all: filled for
// the main table, hollow for the compared one.
std::string markers(const std::vector<std::pair<double, double>>& at, const char* colour,
                    bool hollow)
{
    if (at.empty() || at.size() > kMaxMarkers)
        return "";
    std::string s = std::string("<g class=\"markers\" fill=\"") + (hollow ? "#ffffff" : colour) +
                    "\"" + (hollow ? std::string(" stroke=\"") + colour + "\"" : std::string()) +
                    ">\n";
    for (const auto& [x, y] : at)
        s += "<circle cx=\"" + fixed1(x) + "\" cy=\"" + fixed1(y) + "\" r=\"3\"/>\n";
    return s + "</g>\n";
}

// One line through a series' sampled levels, `value(k, level)` at each; a
// compared one is dashed ("curve compare"). Its exact numbers ride along in
// `attribute` ("level,value ..."), so anything reading the picture gets the
// table's values, not pixels.
template <class Value>
std::string series_line(const Series& line, bool compared, const std::string& kind,
                        const char* attribute, const char* colour, const Axis& xs, const Axis& ys,
                        const Frame& f, Value value)
{
    std::string pixels, values;
    std::vector<std::pair<double, double>> at;
    for (std::uint64_t k = 0; k < line.points; ++k) {
        const std::uint64_t level = line.level(k);
        const std::uint64_t v = value(k, level);
        if (k > 0) {
            pixels += ' ';
            values += ' ';
        }
        const double x = x_of(level, xs, f), y = y_of(v, ys, f);
        pixels += fixed1(x) + "," + fixed1(y);
        values += std::to_string(level) + "," + std::to_string(v);
        if (line.points <= kMaxMarkers)
            at.emplace_back(x, y);
    }
    const std::string cls = kind + (compared ? " compare" : "");
    return polyline(cls.c_str(), pixels, attribute, values, colour, compared) +
           markers(at, colour, compared);
}

std::string svg(const Series& main, const Series* other, const Frame& frame,
                const PlotLabels& labels, std::string_view compare_name)
{
    const TableRequest& request = *main.request;
    const Rows& rows = *main.rows;
    const std::string_view sep = labels.group;
    const std::string raw_title = plot_title(request, labels);
    const TitleLayout layout = title_layout(raw_title, frame.width);
    Frame f = frame;
    const int more_lines = static_cast<int>(layout.lines.size()) - 1;
    f.top += kLineGap * more_lines;
    f.plot_height -= kLineGap * more_lines;

    // The hours' own axis on the right, as wide as its longest label.
    const bool hours = main.has_hours || (other && other->has_hours);
    Axis hs{1, 1};
    std::vector<std::string> hour_labels;
    int right_margin = kRight;
    if (hours) {
        hs = axis_for(std::max(main.most_hours(), other ? other->most_hours() : 0), 6);
        std::size_t widest = 0;
        for (std::uint64_t v = 0; v <= hs.top; v += hs.step) {
            hour_labels.push_back(hours_label(v, labels));
            widest = std::max(widest, characters(hour_labels.back()));
        }
        right_margin = std::max(kRight, 8 + static_cast<int>(static_cast<double>(widest) * 7.2) + 24);
        f.plot_width = f.width - kLeft - right_margin;
    }

    // The legend, between the title and the closing note.
    std::vector<LegendEntry> entries;
    if (other) {
        // Room for the line sample in the narrowest row.
        const auto most = static_cast<std::size_t>(
            std::max(12.0, (f.width - 16 - kLegendSample) / kLegendChar));
        const char* colour = hours ? kNeutral : kXpColour;
        entries.push_back({shortened_formula(raw_title, most), colour, false, true});
        const std::string named = compare_name.empty()
                                      ? std::string()
                                      : shortened_formula(compare_name, most / 2) + ": ";
        entries.push_back({shortened_formula(named + plot_title(*other->request, labels), most),
                           colour, true, false});
    }
    if (hours) {
        entries.push_back({std::string(labels.xp_legend), kXpColour, false, true});
        entries.push_back({std::string(labels.hours_legend), kHoursColour, false, false});
    }
    const auto legend = legend_rows(entries, f.width);
    f.top += kLegendRow * static_cast<int>(legend.size());
    f.plot_height -= kLegendRow * static_cast<int>(legend.size());

    // The axes span both tables.
    const std::uint64_t last_row = std::max(main.last_row(), other ? other->last_row() : 0);
    // Level labels as close as their width allows (about 70 pixels apart for
    // "35,000"), so a narrow plot of a short table still has a few.
    const int label_room =
        static_cast<int>(static_cast<double>(characters(grouped(last_row, sep))) * 7.6) + 24;
    const Axis xs = axis_for(
        last_row, static_cast<std::uint64_t>(std::max(2, f.plot_width / std::max(label_room, 40))));
    const Axis ys = axis_for(std::max(main.largest(), other ? other->largest() : 0), 6);

    const std::string title = escaped(raw_title);
    const std::string width = std::to_string(f.width);
    const std::string height = std::to_string(f.height);

    std::string s;
    s.reserve(64 * 1024);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\">\n";
    s += "<title>" + escaped(labels.description) + title + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    const std::string middle = std::to_string(f.width / 2);
    s += "<text x=\"" + middle + "\" y=\"24\" text-anchor=\"middle\" font-size=\"" +
         std::to_string(layout.font_size) + "\" font-weight=\"bold\">";
    if (layout.lines.size() == 1)
        s += title;
    else
        for (std::size_t i = 0; i < layout.lines.size(); ++i)
            s += "<tspan x=\"" + middle + "\"" +
                 (i == 0 ? std::string() : " dy=\"" + std::to_string(kLineGap) + "\"") + ">" +
                 escaped(layout.lines[i]) + "</tspan>";
    s += "</text>\n";

    if (!legend.empty()) {
        s += "<g class=\"legend\">\n";
        int baseline = f.top - 6 - kLegendRow * static_cast<int>(legend.size());
        // One block, centred, its rows starting at the same place.
        double widest = 0;
        for (const auto& row : legend) {
            double row_width = -16;
            for (const LegendEntry* e : row)
                row_width += 16 + e->width();
            widest = std::max(widest, row_width);
        }
        for (const auto& row : legend) {
            double x = std::max(8.0, (f.width - widest) / 2);
            for (const LegendEntry* e : row) {
                const std::string y = std::to_string(baseline - 4);
                s += "<line x1=\"" + fixed1(x) + "\" y1=\"" + y + "\" x2=\"" + fixed1(x + 22) +
                     "\" y2=\"" + y + "\" stroke=\"" + e->colour + "\" stroke-width=\"2\"" +
                     (e->dashed ? std::string(" stroke-dasharray=\"") + kDash + "\"" : "") + "/>\n";
                s += "<text x=\"" + fixed1(x + kLegendSample) + "\" y=\"" +
                     std::to_string(baseline) + "\">" + escaped(e->text) + "</text>\n";
                x += 16 + e->width();
            }
            baseline += kLegendRow;
        }
        s += "</g>\n";
    }

    // Grid and ticks.
    const std::string left = std::to_string(kLeft);
    const std::string right = std::to_string(kLeft + f.plot_width);
    const std::string bottom = std::to_string(f.top + f.plot_height);
    s += "<g class=\"y-ticks\" stroke=\"#e0e0e0\">\n";
    for (std::uint64_t v = 0; v <= ys.top; v += ys.step) {
        const std::string y = fixed1(y_of(v, ys, f));
        s += "<line x1=\"" + left + "\" y1=\"" + y + "\" x2=\"" + right + "\" y2=\"" + y + "\"/>\n";
    }
    s += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (std::uint64_t v = 0; v <= ys.top; v += ys.step)
        s += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + fixed1(y_of(v, ys, f) + 4) +
             "\">" + escaped(grouped(v, sep)) + "</text>\n";
    s += "</g>\n<g class=\"x-labels\" text-anchor=\"middle\">\n";
    for (std::uint64_t v = 0; v <= xs.top; v += xs.step) {
        const std::string x = fixed1(x_of(v, xs, f));
        s += "<line x1=\"" + x + "\" y1=\"" + bottom + "\" x2=\"" + x + "\" y2=\"" +
             std::to_string(f.top + f.plot_height + 5) + "\" stroke=\"#000000\"/>\n";
        s += "<text x=\"" + x + "\" y=\"" + std::to_string(f.top + f.plot_height + 19) + "\">" +
             escaped(grouped(v, sep)) + "</text>\n";
    }
    s += "</g>\n";

    // Axes and their names.
    s += "<path class=\"axes\" d=\"M" + left + " " + std::to_string(f.top) + "V" + bottom + "H" +
         right + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    s += "<text x=\"" + std::to_string(kLeft + f.plot_width / 2) + "\" y=\"" +
         std::to_string(f.height - 10) + "\" text-anchor=\"middle\">" +
         escaped(labels.level_axis) + "</text>\n";
    s += "<text x=\"14\" y=\"" + std::to_string(f.top + f.plot_height / 2) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
         std::to_string(f.top + f.plot_height / 2) + ")\">" + escaped(labels.xp_axis) + "</text>\n";

    if (hours) {
        const int edge = kLeft + f.plot_width;
        s += std::string("<g class=\"hours-axis\" stroke=\"") + kHoursColour + "\">\n";
        s += "<line x1=\"" + right + "\" y1=\"" + std::to_string(f.top) + "\" x2=\"" + right +
             "\" y2=\"" + bottom + "\"/>\n";
        for (std::uint64_t v = 0; v <= hs.top; v += hs.step) {
            const std::string y = fixed1(y_of(v, hs, f));
            s += "<line x1=\"" + right + "\" y1=\"" + y + "\" x2=\"" + std::to_string(edge + 5) +
                 "\" y2=\"" + y + "\"/>\n";
        }
        s += std::string("</g>\n<g class=\"hours-labels\" fill=\"") + kHoursColour + "\">\n";
        std::size_t n = 0;
        for (std::uint64_t v = 0; v <= hs.top; v += hs.step)
            s += "<text x=\"" + std::to_string(edge + 8) + "\" y=\"" + fixed1(y_of(v, hs, f) + 4) +
                 "\">" + escaped(hour_labels[n++]) + "</text>\n";
        s += "</g>\n";
        const std::string name_x = std::to_string(f.width - 6);
        const std::string name_y = std::to_string(f.top + f.plot_height / 2);
        s += "<text x=\"" + name_x + "\" y=\"" + name_y + "\" text-anchor=\"middle\" fill=\"" +
             kHoursColour + "\" transform=\"rotate(-90 " + name_x + " " + name_y + ")\">" +
             escaped(labels.hours_axis) + "</text>\n";
    }

    // The curves, then the hours lines. Past two points per pixel column each
    // is drawn from a sample, which keeps the shape of a line that never falls.
    for (const Series* line : {&main, other})
        if (line)
            s += series_line(*line, line == other, "curve", "data-xp", kXpColour, xs, ys, f,
                             [&](std::uint64_t, std::uint64_t level) { return line->rows->at(level); });
    for (const Series* line : {&main, other})
        if (line && line->has_hours)
            s += series_line(*line, line == other, "hours", "data-hours", kHoursColour, xs, hs, f,
                             [&](std::uint64_t k, std::uint64_t) {
                                 return line->hours[static_cast<std::size_t>(k)];
                             });

    // The closing entry is the cap, not a step of the curve: noted, not drawn.
    const std::uint64_t levels = rows.levels;
    const std::string note =
        fill(labels.closing, {{"level", grouped(levels, sep)}, {"xp", grouped(kLimit, sep)}});
    // Ends over the plot's right edge, or the picture's on a narrow one.
    const bool fits = static_cast<double>(characters(note)) * 12 * 0.6 <= kLeft + f.plot_width - 4;
    s += "<text class=\"closing\" data-level=\"" + std::to_string(levels) +
         "\" data-xp=\"" + std::string(kLimitText) + "\" x=\"" + (fits ? right : std::to_string(f.width - 4)) +
         "\" y=\"" + std::to_string(f.top - 8) + "\" text-anchor=\"end\" fill=\"#555555\">" +
         escaped(note) + "</text>\n";
    s += "</svg>\n";
    return s;
}

// The table's rows checked, and its hours at the sampled levels when it has
// an earn.
TableResult prepare(Series& series, std::uint64_t points, std::uint64_t budget)
{
    const TableRequest& request = *series.request;
    Rows& rows = *series.rows;
    // The plot refuses what the window's array refuses, its size included.
    TableResult result = check_text({request}, rows, budget);
    if (result.status != TableStatus::Built)
        return result;
    series.points = std::min(rows.levels, points);
    if (!request.earn)
        return result;
    series.has_hours = true;
    series.hours.assign(static_cast<std::size_t>(series.points), 0);
    std::uint64_t k = 1;  // level 0 takes no time
    const TableResult walked =
        walk_hours(request, rows, [&](std::uint64_t level, std::uint64_t, std::uint64_t total) {
            if (k < series.points && series.level(k) == level)
                series.hours[static_cast<std::size_t>(k++)] = total;
        });
    return walked.status == TableStatus::Built ? result : walked;
}

}  // namespace

std::string grouped(std::uint64_t value, std::string_view separator)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += separator;
        out += digits[k];
    }
    return out;
}

PlotLabels plot_labels(Language language)
{
#define XP_PLOT_LABELS(t)                                                                      \
    PlotLabels{t::kWykresTytul,      t::kWykresTytulJeden, t::kWykresTytulOpis,               \
               t::kWykresOsLevel,    t::kWykresOsXp,       t::kWykresZamkniecie,              \
               t::kWykresKwadratowa, t::kWykresLiniowa,    t::kWykresPotegowa,                \
               t::kWykresWykladnicza, t::kWykresZaokraglenie, t::kGrupa,                  \
               t::kWykresWzor,       t::kWykresZaimportowana, t::kWykresTytulKonce,            \
               t::kWykresLegendaXp,  t::kWykresLegendaGodziny, t::kWykresOsGodziny,          \
               t::kDziesietny,       t::kWykresTytulWczytana}
    return language == Language::Polish ? XP_PLOT_LABELS(texts::pl) : XP_PLOT_LABELS(texts::en);
#undef XP_PLOT_LABELS
}

std::string shape_words(const TableRequest& request, const PlotLabels& labels)
{
    const Shape* shape = shape_of(request);
    if (shape && scaled(request) && std::holds_alternative<shape::Quadratic>(*shape) &&
        request.round == 0)
        return "";
    std::string words;
    if (!shape)
        words = labels.imported;
    else if (std::holds_alternative<shape::Quadratic>(*shape))
        words = labels.quadratic;
    else if (std::holds_alternative<shape::Linear>(*shape))
        words = labels.linear;
    else if (const auto* power = std::get_if<shape::Power>(shape))
        words = fill(labels.power, {{"exponent", decimal_text(power->exponent)}});
    else if (const auto* exponential = std::get_if<shape::Exponential>(shape))
        words = fill(labels.exponential, {{"growth", decimal_text(exponential->growth)}});
    else if (const auto* formula = std::get_if<shape::Formula>(shape))
        words = fill(labels.formula, {{"formula", shortened_formula(formula->expression.text)}});
    if (request.round != 0)
        words += ", " + fill(labels.round, {{"digits", std::to_string(request.round)}});
    return words;
}

std::string shortened_formula(std::string_view text, std::size_t most)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (characters(out) <= most)
        return out;
    // Cut at a character's start, never inside one.
    std::size_t cut = 0;
    for (std::size_t n = 0; n + 3 < most; ++n) {
        ++cut;
        while (cut < out.size() && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80)
            ++cut;
    }
    return out.substr(0, cut) + "...";
}

std::string plot_title(const TableRequest& request, const PlotLabels& labels)
{
    const std::string words = shape_words(request, labels);
    const auto levels = static_cast<std::uint64_t>(request.levels);
    if (imported(request))
        return fill(labels.title_imported, {{"levels", grouped(levels, labels.group)},
                                            {"shape", ", " + words}});
    if (const Between* ends = between(request))
        return fill(labels.title_ends,
                    {{"levels", grouped(levels, labels.group)},
                     {"first", grouped(ends->first, labels.group)},
                     {"last", grouped(ends->last, labels.group)},
                     {"top", grouped(levels - 1, labels.group)},
                     {"shape", words.empty() ? words : ", " + words}});
    const Scaled& s = *scaled(request);
    return fill(levels == 1 ? labels.title_one_level : labels.title,
                {{"speed", speed_label(s.speed)},
                 {"levels", grouped(levels, labels.group)},
                 {"multiplier", grouped(static_cast<std::uint64_t>(s.multiplier), labels.group)},
                 {"shape", words.empty() ? words : ", " + words}});
}

TableResult build_plot(const TableRequest& request, std::string& out, const PlotOptions& options,
                       std::uint64_t budget)
{
    if (options.compare_failed)
        *options.compare_failed = false;
    const int width = std::clamp(options.width, kPlotMinWidth, kPlotMaxWidth);
    const int height = std::clamp(options.height, 200, kPlotMaxWidth);
    const Frame frame{width, height, kTop, width - kLeft - kRight, height - kTop - kBottom};
    // Two points per pixel column of the plot without an hours axis, for
    // every line: the lines of one table share their levels.
    const auto points = 2 * static_cast<std::uint64_t>(frame.plot_width);
    try {
        Rows rows(request);
        Series main{&request, &rows, 0, {}};
        TableResult result = prepare(main, points, budget);
        if (result.status != TableStatus::Built)
            return result;
        std::unique_ptr<Rows> other_rows;
        Series other{options.compare, nullptr, 0, {}};
        if (options.compare) {
            other_rows = std::make_unique<Rows>(*options.compare);
            other.rows = other_rows.get();
            const TableResult compared = prepare(other, points, budget);
            if (compared.status != TableStatus::Built) {
                if (options.compare_failed)
                    *options.compare_failed = true;
                return compared;
            }
        }
        std::string picture = svg(main, options.compare ? &other : nullptr, frame,
                                  options.labels ? *options.labels : plot_labels(Language::English),
                                  options.compare_name);
        result.text_size = picture.size();
        out.swap(picture);
        return result;
    } catch (const std::bad_alloc&) {
        TableResult result{TableStatus::TooLarge};
        result.rows_checked = 0;
        return result;
    }
}

}  // namespace xptable
