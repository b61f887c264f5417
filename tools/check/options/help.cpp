// --help: what the tool does and what its answers mean, around the options' own lines.
#include "options/help.h"

#include "options/options.h"

namespace {

// The text before the option list. It starts right after the opening delimiter, so the output has
// no blank first line, and it ends with an empty line that sets the options apart. The path forms
// are explained here because the help of --items refers to "the forms above"; moving that
// paragraph below the options would break the reference.
const char kHelp[] = R"help(usage: qorvelle-check [--server-dir DIR | --config FILE] [options] [PATH ...]
       qorvelle-check --version
       qorvelle-check --diff OLD NEW [--items FILE ...] [--no-items] [--json]
       qorvelle-check --find TEXT [--items FILE ...] [--no-items] [--json]

Loads a Qorvelle config.json with the plugin's own loader, on a host of the
tool's own (the host's string functions and path form; no game), and says what
the plugin will make of it: the load's outcome and log lines, the lists and
Debug as loaded, what each entry catches among the known items, what the plugin
accepts without a word (findings), and for each PATH (a blueprint path, UTF-8;
"-" reads them one a line from standard input) the verdict, the list and entry
that decided it, and why. Positions such as Blacklist[2] are the element's place
in the file's array, counted from 0, non-strings included.

Paths are judged in the form a live server hands the plugin,
Blueprint'/Game/.../Name.Name' (the class path with its "_C" cut): a PATH may
be given as that, as /Game/.../Name.Name_C or as /Game/.../Name.Name. Other
text is judged as it is, with a warning that no live server sends it.

)help";

// The text after the option list; its leading newline makes the blank line between them. The
// `help` tag in the delimiter is needed: the text contains (WHY) followed directly by a quote,
// which would end a raw string without a tag. The exit statuses given here are those of a check;
// --diff, --log and --reload state their own in the option table, so a change to one of those
// belongs there.
const char kHelpAfterOptions[] = R"help(
Every verdict is the plugin's own: its loader, EntryMatchesPath and its rules
(Decide, DecideWith), on that host. An entry that matches none of the
known items is a finding, with the nearest known class names when one is close
(a typo); an entry meant for mod items that are not in the catalogue is
silenced by passing those items with --items.

A file that is missing, or that is there but cannot be read (a folder, a FIFO,
no permission), is a finding: the plugin logs "config file not found" or
"config file cannot be read (WHY)" and allows grinding of every item it judges.
A file the plugin would fail to load gives each verdict twice: at a server's
start with it no item is judged, and no reload changes that until a restart;
reloaded after a good start, every list is empty and every item is allowed
(the finding says it in full). --config reads FILE
where it is, once, with the plugin's own read; the tool writes no file but
with --fix --write and --log-items, and never over a file the run reads.

Each finding is an error (the load fails, or the host refuses the --server-dir
folder's PluginInfo.json), a warning (almost surely a mistake) or a note
(worth a look, often meant: an entry that catches many items, a repeated
entry, Debug on).

Exit status: 0 the file loads with no errors or warnings (notes are shown but
do not count, unless --strict); 1 it has warnings, or it is missing or
unreadable; 2 the plugin would fail to load it (or it is missing or
unreadable, with --strict), the host would refuse the --server-dir folder's
PluginInfo.json (no Qorvelle runs there), or the tool cannot work here (no
usable working folder, an item list or standard input that cannot be read,
standard output cannot be written); 64 usage: an unknown option, a PATH that
is not UTF-8, or a PATH that names an existing file (to check a file, give it
with --config).
)help";

}  // namespace

// Only the middle part is wrapped by code. The two texts around it are printed as they stand, so
// their line breaks have to be kept by hand. OptionsHelp ends its last line with a newline, which
// the second text relies on for its blank line.
std::string HelpText() { return std::string(kHelp) + OptionsHelp() + kHelpAfterOptions; }
