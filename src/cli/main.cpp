// exptable: the window program's experience table, from the command line.
#include "arguments.h"
#include "checks.h"
#include "design_file.h"
#include "files.h"
#include "messages.h"
#include "migration.h"
#include "output.h"
#include "options.h"
#include "parse.h"
#include "request.h"

#include "formula/formula.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace exptable {
namespace {

// Read the options, check they go together, make the table's request, then
// write it or say why not.
int run(const std::vector<std::string>& args)
{
    Options o;
    if (const std::optional<int> done = parse(args, o))
        return *done;
    o.plot_alone = o.plot && !o.output && !o.format && !o.name && !o.semicolon;
    o.earn_given = o.earn != nullptr;
    if (o.design) {
        if (const int status = apply_design(o))
            return status;
    }
    if (const Error error = check_combination(o)) {
        say(*error);
        return kUsage;
    }
    if (o.max_level) {
        o.levels = *o.max_level + 1;
        advise_in_max_level(true);
    }

    TableFile from;
    if (o.from) {
        if (const int status = read_table_file(*o.from, o.array.value_or(""), "--from", from))
            return status;
    }
    std::string name;
    if (const Error error = choose_name(o, from.name, name)) {
        say(*error);
        return kUsage;
    }

    xptable::TableRequest request = make_request(o, o.from ? &from.rows : nullptr);
    // Every walk, search and piece of advice below spends from this one.
    request.work = std::make_shared<xptable::formula::Budget>();
    if (o.target) {
        const std::optional<std::int32_t> multiplier = choose_multiplier(request, *o.target);
        if (!multiplier)
            return kTableFails;
        request = xptable::with_multiplier(request, static_cast<std::uint64_t>(*multiplier));
    }
    if (o.migrate_from)
        return write_migration(o, request, name);
    return write_outputs(o, request, name);
}

}  // namespace
}  // namespace exptable

int main(int argc, char** argv)
{
    exptable::remove_temporaries_on_signals();
    try {
        return exptable::run(exptable::arguments(argc, argv));
    } catch (const std::bad_alloc&) {
        // A short string: no allocation.
        std::fprintf(stderr, "exptable: not enough memory; lower %s\n",
                     exptable::levels_option().c_str());
        return exptable::kTableFails;
    } catch (const std::exception& e) {
        exptable::say(std::string("unexpected failure: ") + e.what());
        return exptable::kUsage;
    }
}
