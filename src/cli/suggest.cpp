/*
 * Finds the known names within a few edits of a mistyped one and words them as a question.
 * Comparison runs on lowered copies, but the result holds the views from `known`, so the
 * characters behind them must outlive it. did_you_mean copies the names into its text.
 */
#include "suggest.h"

#include "texts/ascii.h"

#include <algorithm>
#include <cstddef>

namespace exptable {
namespace {

// Edits (insert, delete, replace, swap neighbours) from a to b.
std::size_t distance(const std::string& a, const std::string& b)
{
    // d[i][j] is the number of edits from the first i letters of a to the first j of b, so row and
    // column 0 are plain inserts and deletes.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two letters crossed over cost one edit, not two: for "levles" and "levels", d[5][5]
            // becomes d[3][3] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

}  // namespace

std::vector<std::string_view> nearest_names(std::string_view typed,
                                            const std::vector<std::string_view>& known)
{
    const std::string t = xptable::lowered(typed);
    // The table grows with both lengths, so overlong input is given up before any is built.
    if (t.empty() || t.size() > 64)
        return {};
    // One slip in a short word, two in a longer one.
    const std::size_t allowed = t.size() <= 4 ? 1 : 2;
    // One above the limit, so the first name that passes becomes the best.
    std::size_t best = allowed + 1;
    std::vector<std::string_view> found;
    for (std::string_view name : known) {
        const std::string k = xptable::lowered(name);
        std::size_t d = distance(t, k);
        // A beginning counts as one slip however much is missing: "exp" is eight edits from
        // "exponential" but gets 1. An exact match keeps its 0.
        const bool begins = t.size() >= 2 && k.compare(0, t.size(), t) == 0;
        const bool continues = k.size() >= 3 && t.compare(0, k.size(), k) == 0;
        if (begins || continues)
            d = std::min<std::size_t>(d, 1);
        if (d >= t.size() || d > allowed)  // "x" for "o": nothing of the word is left
            continue;
        // A nearer name throws out those found before; equally near ones stay in the order of
        // `known`.
        if (d < best) {
            best = d;
            found.clear();
        }
        if (d == best)
            found.push_back(name);
    }
    return found;
}

std::string did_you_mean(const std::vector<std::string_view>& names, std::string_view prefix)
{
    if (names.empty())
        return {};
    std::string text = "did you mean ";
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0)
            text += k + 1 == names.size() ? " or " : ", ";
        text += std::string(prefix) + std::string(names[k]);
    }
    return text + "?";
}

}  // namespace exptable
