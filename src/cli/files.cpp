/*
 * Imports table files and carries out the writing of the table and its picture. read_table_file
 * serves both --from, called by the main program, and --compare, called from write_outputs while
 * it builds the plot. write_outputs goes through build, stage, print and commit in that order, so
 * that what cannot be undone comes last. A function that returns a status other than 0 has already
 * said why, and its caller only passes the status on.
 */
#include "files.h"

#include "input.h"
#include "messages.h"
#include "output.h"
#include "request.h"
#include "import/table_import.h"
#include "table/hours.h"
#include "writers/formats.h"
#include "writers/plot.h"

#include <optional>
#include <utility>

namespace exptable {
namespace {

// A file's name for the picture's legend: control characters and bytes that
// are not UTF-8 become '?', so the SVG stays well-formed.
std::string legend_name(std::string_view name)
{
    std::string out;
    for (std::size_t k = 0; k < name.size();) {
        const auto c = static_cast<unsigned char>(name[k]);
        // The top bits of the first byte give the sequence's length: 0xE2 shifted right by 4 is
        // 14, so 3 bytes. A continuation byte such as 0x82 matches nothing and gives 0.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 up lie past Unicode's
        // end. The length test keeps a sequence cut off at the end of the name from being read
        // beyond it.
        bool good = n != 0 && k + n <= name.size() && c >= 0x20 && c != 0x7f && c != 0xc0 &&
                    c != 0xc1 && c < 0xf5;
        for (std::size_t j = 1; good && j < n; ++j)
            good = (static_cast<unsigned char>(name[k + j]) & 0xc0) == 0x80;
        if (good)
            out.append(name.substr(k, n));
        else
            out += '?';
        // Only one byte is skipped after a bad one, so good text behind it survives: 0xC3 followed
        // by "A" becomes "?A".
        k += good ? n : 1;
    }
    return out;
}

}  // namespace

// `file` is filled only on success; after a failure it is as the caller left it.
int read_table_file(const std::string& path, const std::string& array, const char* option,
                    TableFile& file)
{
    std::string text;
    const ReadResult read = read_input(path, xptable::kImportTextMax, option, text);
    if (!read.ok) {
        say(read.message);
        return kUsage;
    }
    xptable::ImportResult imported = xptable::import_table(text, array);
    using xptable::ImportStatus;
    switch (imported.status) {
    case ImportStatus::Ok: break;
    // Readable, but not a table a player can climb.
    case ImportStatus::FirstNotZero:
    case ImportStatus::Negative:
    case ImportStatus::NotRising:
    case ImportStatus::OverLimit:
        say(std::string(option) + ": " + xptable::describe(imported, xptable::Language::English));
        return kTableFails;
    // Here the text could not be taken as a table at all, so the status is that of a wrong option,
    // not of a table that fails.
    default:
        say(std::string(option) + ": " + xptable::describe(imported, xptable::Language::English));
        return kUsage;
    }
    file.rows = std::move(imported.rows);
    file.name = std::move(imported.name);
    return kWritten;
}

int write_outputs(const Options& o, const xptable::TableRequest& request, const std::string& name)
{
    // --plot alone asks for the picture only.
    const bool table_wanted = !o.plot_alone;
    const bool to_file = o.output && *o.output != "-";

    // The earnings are checked whatever the form (build_text does, and the
    // plot works them out).
    const xptable::Format format = chosen_format(o);
    std::string table;
    if (table_wanted) {
        const xptable::TextRequest text = text_request(request, format, name);
        const xptable::TableResult r = xptable::build_text(text, table);
        if (r.status != xptable::TableStatus::Built)
            return report_failure(text, r);
    }
    std::string picture;
    if (o.plot) {
        // `options` keeps pointers to the compared request and to the flag, so they are declared
        // outside the inner block and outlive the call to build_plot.
        std::optional<xptable::TableRequest> compared;
        xptable::PlotOptions options;
        bool compare_failed = false;
        std::string compare_name;
        if (o.compare) {
            TableFile file;
            if (const int status = read_table_file(*o.compare, o.compare_array.value_or(""),
                                                   "--compare", file))
                return status;
            compare_name = *o.compare == "-" ? "standard input" : legend_name(*o.compare);
            if (!file.name.empty())
                compare_name += " (" + file.name + ")";
            compared = compared_request(std::move(file.rows), request);
            options.compare = &*compared;
            options.compare_name = compare_name;
            options.compare_failed = &compare_failed;
        }
        const xptable::TableResult r = xptable::build_plot(request, picture, options);
        // The flag tells which of the two tables failed, so the advice is worked out for that one.
        if (r.status != xptable::TableStatus::Built)
            return report_failure(pawn_request(compare_failed ? *compared : request), r);
    }

    StagedFile table_file, plot_file;
    // Both files are discarded whichever step failed, so discard_file must accept one that was
    // never staged.
    auto give_up = [&](const WriteResult& w) {
        discard_file(table_file);
        discard_file(plot_file);
        say(w.message);
        return kUsage;
    };
    WriteResult w;
    if (table_wanted && to_file && !(w = stage_file(*o.output, table, "--output", table_file)).ok)
        return give_up(w);
    if (o.plot && !(w = stage_file(*o.plot, picture, "--plot", plot_file)).ok)
        return give_up(w);
    // Printed text cannot be taken back, so this waits until the files are staged; if it fails, no
    // destination has been touched.
    if (table_wanted && !to_file && !(w = write_stdout(table)).ok)
        return give_up(w);
    if (!(w = commit_files({&table_file, &plot_file})).ok)
        return give_up(w);
    warn_if_empty(o, request);
    // earn_given is set before a design is applied, so earnings that come from a design file bring
    // no such message.
    if (o.earn_given && table_wanted && !o.plot && !xptable::shows_hours(format))
        say("--earn: --format " + std::string(xptable::format_name(format)) +
            " has no hours of play (json, csv and --plot show them); the table is written"
            " without them");
    return kWritten;
}

}  // namespace exptable
