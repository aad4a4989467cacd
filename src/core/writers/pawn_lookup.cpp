#include "writers/pawn_lookup.h"

namespace xptable {

namespace {

// '$' stands for the array's name. Even the parameter and the locals carry
// it: Pawn reports a local that shares a name with any global of the script
// (declared before or after), and a gamemode may well have `new xp[...]`.
// Nothing can overflow a cell: the rows lie in 0..1073741824, the points
// are clamped to 0..cellmax, and the search's indices stay below sizeof.
// In Progress, points and part are below span (at most 2^30), so the
// remainder doubled or plus the points stays below 2^31.
constexpr std::string_view kTemplate =
    "\n"
    "// $_LevelFor: the level reached with these points, the last index of $ at or below them (below 0 counts as 0).\n"
    "stock $_LevelFor($_points)\n"
    "{\n"
    "\tif ($_points < 0)\n"
    "\t\t$_points = 0;\n"
    "\tnew $_lo = 0, $_hi = sizeof($) - 2;\n"
    "\twhile ($_lo < $_hi)\n"
    "\t{\n"
    "\t\tnew $_mid = $_lo + ($_hi - $_lo + 1) / 2;\n"
    "\t\tif ($[$_mid] <= $_points)\n"
    "\t\t\t$_lo = $_mid;\n"
    "\t\telse\n"
    "\t\t\t$_hi = $_mid - 1;\n"
    "\t}\n"
    "\treturn $_lo;\n"
    "}\n"
    "\n"
    "// $_XpToNext: the points still needed for the next level; 0 at the last level.\n"
    "stock $_XpToNext($_points)\n"
    "{\n"
    "\tif ($_points < 0)\n"
    "\t\t$_points = 0;\n"
    "\tnew $_level = $_LevelFor($_points);\n"
    "\tif ($_level + 2 >= sizeof($))\n"
    "\t\treturn 0;\n"
    "\treturn $[$_level + 1] - $_points;\n"
    "}\n"
    "\n"
    "// $_Progress: how far the points are through their level, 0 up to scale (rounded down), for a bar; scale at the last level.\n"
    "stock $_Progress($_points, $_scale = 100)\n"
    "{\n"
    "\tif ($_points < 0)\n"
    "\t\t$_points = 0;\n"
    "\tif ($_scale < 0)\n"
    "\t\t$_scale = 0;\n"
    "\tnew $_level = $_LevelFor($_points);\n"
    "\tif ($_level + 2 >= sizeof($))\n"
    "\t\treturn $_scale;\n"
    "\t// points * scale / span, no product past 32 bits: scale = whole * span + part,\n"
    "\t// and points * part is divided bit by bit when it could overflow.\n"
    "\tnew $_span = $[$_level + 1] - $[$_level];\n"
    "\t$_points -= $[$_level];\n"
    "\tnew $_whole = $_scale / $_span, $_part = $_scale % $_span;\n"
    "\tif ($_part == 0 || $_points <= cellmax / $_part)\n"
    "\t\treturn $_points * $_whole + $_points * $_part / $_span;\n"
    "\tnew $_quot = 0, $_rest = 0;\n"
    "\tfor (new $_bit = 1 << 29; $_bit > 0; $_bit >>= 1)\n"
    "\t{\n"
    "\t\t$_quot *= 2;\n"
    "\t\t$_rest *= 2;\n"
    "\t\tif ($_rest >= $_span)\n"
    "\t\t{\n"
    "\t\t\t$_rest -= $_span;\n"
    "\t\t\t$_quot++;\n"
    "\t\t}\n"
    "\t\tif ($_part & $_bit)\n"
    "\t\t{\n"
    "\t\t\t$_rest += $_points;\n"
    "\t\t\tif ($_rest >= $_span)\n"
    "\t\t\t{\n"
    "\t\t\t\t$_rest -= $_span;\n"
    "\t\t\t\t$_quot++;\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn $_points * $_whole + $_quot;\n"
    "}\n";

// The helpers for texts on screen ("350 / 1200 XP", "+2 levels"), over the
// same array and LevelFor. Rows lie in 0..2^30 and row 0 is 0 (so a table
// of no levels starts its only level at 0 too), so every
// difference of rows or of points and a row fits a cell; a level is only
// compared with sizeof, never added to, before it is bounded.
constexpr std::string_view kProgressTemplate =
    "\n"
    "// $_LevelsGained: how many levels a gain from old_points to new_points crosses; 0 when the points fall.\n"
    "stock $_LevelsGained($_old_points, $_new_points)\n"
    "{\n"
    "\tif ($_new_points <= $_old_points)\n"
    "\t\treturn 0;\n"
    "\treturn $_LevelFor($_new_points) - $_LevelFor($_old_points);\n"
    "}\n"
    "\n"
    "// $_XpForLevel: the points a level starts at; below 0 is level 0, past the last level the last level.\n"
    "stock $_XpForLevel($_level)\n"
    "{\n"
    "\tif ($_level > sizeof($) - 2)\n"
    "\t\t$_level = sizeof($) - 2;\n"
    "\tif ($_level <= 0)\n"
    "\t\treturn 0;\n"
    "\treturn $[$_level];\n"
    "}\n"
    "\n"
    "// $_XpIntoLevel: the points above the start of the level reached (below 0 counts as 0).\n"
    "stock $_XpIntoLevel($_points)\n"
    "{\n"
    "\tif ($_points < 0)\n"
    "\t\t$_points = 0;\n"
    "\treturn $_points - $_XpForLevel($_LevelFor($_points));\n"
    "}\n"
    "\n"
    "// $_LevelSpan: the points from the start of a level to the next (below 0 is level 0); 0 at the last level and past it.\n"
    "stock $_LevelSpan($_level)\n"
    "{\n"
    "\tif ($_level < 0)\n"
    "\t\t$_level = 0;\n"
    "\tif ($_level > sizeof($) - 3)\n"
    "\t\treturn 0;\n"
    "\treturn $[$_level + 1] - $[$_level];\n"
    "}\n";

std::string with_name(std::string_view text, std::string_view name)
{
    std::string out;
    out.reserve(text.size() + 40 * name.size());
    for (const char c : text) {
        if (c == '$')
            out += name;
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string pawn_progress_functions(std::string_view name)
{
    return with_name(kProgressTemplate, name);
}

std::string pawn_lookup_functions(std::string_view name)
{
    std::string text;
    text.reserve(kTemplate.size() + 40 * name.size());
    for (const char c : kTemplate) {
        if (c == '$')
            text += name;
        else
            text += c;
    }
    return text;
}

}  // namespace xptable
