// batch_options.cpp - parsing the quarrow command line.
#include "compiler/app/batch_options.h"

#include "framework/program_arguments.h"

namespace {

// Turns the command line into one QuarrowOptions value that says which mode to run and with which
// files. parseQuarrowArguments lets the framework sort the arguments first, hands a compile
// command to parseCompile, and maps the other modes one to one. Problems are not thrown or
// printed: usage wraps a sentence in a Usage result, and parseCompile returns at the first one it
// meets. A caller must therefore look at the mode before it uses the other fields.
QuarrowOptions usage(std::string error) {
  QuarrowOptions options;
  options.mode = QuarrowMode::Usage;
  options.error = std::move(error);
  return options;
}

// compile SOURCE.exp [-o OUT.stp]; the options may stand before or after the source.
QuarrowOptions parseCompile(const std::vector<std::string>& arguments) {
  QuarrowOptions options;
  options.mode = QuarrowMode::Compile;
  bool haveOutput = false;
  // Element 0 is passed over, so options and source are looked for from the second argument on.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-o" || argument == "--output") {
      // The bound is tested before the value is fetched, so a trailing -o gives a message and no
      // read past the end.
      if (i + 1 >= arguments.size()) return usage("option " + argument + " needs a file name");
      if (haveOutput) return usage("option " + argument + " is given twice");
      // Stepping the index here consumes the value, so it is not examined as an option itself: "-o
      // -x.stp" names the output "-x.stp".
      options.output = arguments[++i];
      if (options.output.empty()) return usage("option " + argument + " needs a file name");
      haveOutput = true;
    } else if (argument == "--diagram" || argument == "--root") {
      // Missing and empty values are both refused here, which lets an empty field below mean "not
      // given yet".
      if (i + 1 >= arguments.size() || arguments[i + 1].empty())
        return usage("option " + argument + " needs " + (argument == "--root" ? "an entity name" : "a file name"));
      // Both options share this path through a reference to the field they fill. With "--root a
      // --root b" the second pass finds "a" in place and reports the repeat.
      std::string& value = argument == "--root" ? options.diagramRoot : options.diagram;
      if (!value.empty()) return usage("option " + argument + " is given twice");
      value = arguments[++i];
    } else if (argument == "--diagram-attributes") {
      // Takes no value and may be repeated without effect.
      options.diagramAttributes = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not come here, since an option needs more than one character; it is taken
      // as a source name.
      return usage("unknown option " + argument + " for compile");
    } else if (options.source.empty() && !argument.empty()) {
      options.source = argument;
    } else if (argument.empty()) {
      // Reached for an empty argument whether or not a source was already found, so "" is not
      // silently dropped.
      return usage("the source file name is empty");
    } else {
      return usage("compile takes one source file, not also " + argument);
    }
  }
  // These two checks wait until the loop is done because options may come in any order: --root may
  // stand before the --diagram it depends on.
  if (options.source.empty()) return usage("compile needs a source file (SOURCE.exp)");
  // When both dependent options lack a diagram, the message names --diagram-attributes.
  if (options.diagram.empty() && (options.diagramAttributes || !options.diagramRoot.empty()))
    return usage(std::string(options.diagramAttributes ? "--diagram-attributes" : "--root") +
                 " goes with --diagram FILE");
  return options;
}

}  // namespace

QuarrowOptions parseQuarrowArguments(const std::vector<std::string>& all) {
  // The braces list the words taken as commands, here just "compile".
  fw::ProgramArguments parsed = fw::parseProgramArguments(all, {"compile"});
  // Leaves early, so the Command case in the switch below is there to name the mode and is not
  // reached.
  if (parsed.mode == fw::ProgramMode::Command) return parseCompile(parsed.arguments);
  QuarrowOptions options;
  switch (parsed.mode) {
    case fw::ProgramMode::Window: options.mode = QuarrowMode::Window; break;
    case fw::ProgramMode::Script: options.mode = QuarrowMode::Script; break;
    case fw::ProgramMode::Help: options.mode = QuarrowMode::Help; break;
    case fw::ProgramMode::Version: options.mode = QuarrowMode::Version; break;
    case fw::ProgramMode::Command:
    case fw::ProgramMode::Usage: options.mode = QuarrowMode::Usage; break;
  }
  // Copied over in every remaining mode. The compile fields keep their defaults.
  options.scriptPath = std::move(parsed.scriptPath);
  options.error = std::move(parsed.error);
  return options;
}

// Returns a string literal, which lives as long as the program; the caller must not free it.
const char* quarrowHelpText() {
  return "Usage:\n"
         "  quarrow                               the schema compiler on screen\n"
         "  quarrow compile SOURCE.exp [-o|--output OUT.stp]\n"
         "                                        compile an EXPRESS schema headless; with -o,\n"
         "                                        write its dictionary as a STEP exchange file\n"
         "      [--diagram FILE.svg|.png|.dot] [--diagram-attributes] [--root ENTITY]\n"
         "                                        draw the schema as an EXPRESS-G style diagram:\n"
         "                                        entities and their supertypes, with the\n"
         "                                        attributes too, or only ENTITY and its subtypes\n"
         "  quarrow --script FILE                 run a scripted session headless (- reads the\n"
         "                                        script from standard input) and print its\n"
         "                                        transcript\n"
         "  quarrow FILE | -p|-P FILE             on screen with FILE as the (empty) document,\n"
         "                                        or print it\n"
         "  --backend NAME                        with any of these: the backend to run on\n"
         "                                        (headless, wx); --script with --backend wx\n"
         "                                        plays the script on screen\n"
         "  quarrow --version                     the program's name and version\n"
         "  quarrow --help | -h                   this text\n"
         "\n"
         "compile prints each problem as SOURCE:LINE:COLUMN: error|warning: text and then\n"
         "  summary: entities=N types=N explicit=N derived=N inverse=N unique=N problems=N\n"
         "\n"
         "Exit status: 0 compiled with no error (or the script held), 1 the compile had\n"
         "errors (or the script failed), 2 bad arguments or a file that cannot be read or\n"
         "written.\n";
}
