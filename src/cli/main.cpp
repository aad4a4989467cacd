// exptable: the window program's experience table, from the command line.
#include "arguments.h"
#include "checks.h"
#include "files.h"
#include "messages.h"
#include "output.h"
#include "options.h"
#include "parse.h"
#include "request.h"

#include <cstdint>
#include <cstdio>
#include <exception>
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
    if (const Error error = check_combination(o)) {
        say(*error);
        return kUsage;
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
    if (o.target) {
        const std::optional<std::int32_t> multiplier = choose_multiplier(request, *o.target);
        if (!multiplier)
            return kTableFails;
        request = xptable::with_multiplier(request, static_cast<std::uint64_t>(*multiplier));
    }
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
        std::fputs("exptable: not enough memory; lower --levels\n", stderr);
        return exptable::kTableFails;
    } catch (const std::exception& e) {
        exptable::say(std::string("unexpected failure: ") + e.what());
        return exptable::kUsage;
    }
}
