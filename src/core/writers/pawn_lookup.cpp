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

}  // namespace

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
