// The page's WebAssembly module (embind): the companion ionbelt-profile's own
// run, run_profile, on files in the module's memory file system, and the
// case reader's verdict on a case text for the page's editor. Files and
// console text cross as bytes (Uint8Array), so that every output keeps its
// bytes; the text of a case (titles, names, messages) crosses as UTF-8, read
// from the case file's bytes as every output reads it (model/case_text.h).
// The arguments are the command line's: the page shows them as the native
// command that gives the same files. Single-threaded: the run is given one
// thread.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "apps/profile/profile_run.h"
#include "checks/case_geometry.h"
#include "driver/compute.h"
#include "input/case_reader.h"
#include "input/free_form.h"
#include "model/case_text.h"
#include "model/exit_status.h"
#include "model/float_text.h"
#include "web_args.h"

namespace ionbelt::web {
namespace {

using emscripten::val;

const char* const kRunFolder = "/run";  // the folder a run's files live in, emptied per run

std::string bytes_of(const val& array) {
  const std::vector<unsigned char> bytes =
      emscripten::convertJSArrayToNumberVector<unsigned char>(array);
  return std::string(bytes.begin(), bytes.end());
}

val array_of(const std::string& bytes) {
  val array = val::global("Uint8Array").new_(bytes.size());
  array.call<void>("set", val(emscripten::typed_memory_view(
                              bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
  return array;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ionbelt-profile with `args` (the command line after the program name) on
// the files `files` ({name: Uint8Array}, in the run's folder). Returns
// {status, stdout, stderr, files: {path: Uint8Array}} with the outputs that
// the run wrote (--csv, --json, --svg other than standard output).
val run(const val& args, const val& files) {
  std::error_code ec;
  std::filesystem::remove_all(kRunFolder, ec);
  std::filesystem::create_directory(kRunFolder, ec);
  std::filesystem::current_path(kRunFolder, ec);
  const val names = val::global("Object").call<val>("keys", files);
  const int count = names["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i].as<std::string>();
    std::ofstream(name, std::ios::binary) << bytes_of(files[name]);
  }

  std::ostringstream out, err;
  int status = kExitFatal;
  ProfileOptions options;
  const std::string problem =
      parse_profile_args(emscripten::vecFromJSArray<std::string>(args), options);
  if (!problem.empty()) {
    err << "ionbelt-profile: " << problem << '\n';
  } else {
    options.settings.threads = Threads(1);  // no threads in this build
    try {
      status = run_profile(options, out, err);
    } catch (const std::bad_alloc&) {
      err << "ionbelt-profile: out of memory\n";
    } catch (const std::exception& e) {
      err << "ionbelt-profile: unexpected failure: " << e.what() << '\n';
    }
  }

  val written = val::object();
  for (const auto* path : {&options.csv, &options.json, &options.svg}) {
    if (*path && **path != "-" && std::filesystem::is_regular_file(**path, ec)) {
      written.set(**path, array_of(read_file(**path)));
    }
  }
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(kRunFolder, ec);
  val result = val::object();
  result.set("status", status);
  result.set("stdout", array_of(out.str()));
  result.set("stderr", array_of(err.str()));
  result.set("files", written);
  return result;
}

// The first bundle that the reader's bundle checks refuse (1 to 24), 0 when
// none: the reader stops at it, so its values are the last it stored.
int refused_bundle(const AREA& area) {
  for (int L = 1; L <= kMaxBundles; ++L) {
    AREA one{};
    one.NB = 1;
    one.BNAME(1) = area.BNAME(L);
    one.XB(1) = area.XB(L);
    one.YB(1) = area.YB(L);
    one.NCOND(1) = area.NCOND(L);
    one.DIAM(1) = area.DIAM(L);
    one.SPAC(1) = area.SPAC(L);
    one.KV(1) = area.KV(L);
    if (!check_bundles(one).empty()) {
      return L;
    }
  }
  return 0;
}

// The reader's verdict on a case text (Uint8Array), for the page's editor:
// {text, refused, messages: [{text, report}], refusedBundle, problems: [...],
//  values}. `text` is the whole case text; `problems` are the companion's
// geometry, mobility and extent checks of a case the reader accepts; `values`
// the case as read (numbers as the shortest decimal that reads back to the
// stored value), only when the reader accepts it. Text is UTF-8 bytes.
val read_case_text(const val& text) {
  const std::string bytes = bytes_of(text);
  std::istringstream in(bytes);
  const CaseReading reading = read_case(in);
  val result = val::object();
  result.set("text", array_of(case_text(bytes)));
  result.set("refused", reading.IERR != 0);
  val messages = val::array();
  for (const CaseMessage& m : reading.messages) {
    val message = val::object();
    message.set("text", array_of(case_text(m.text)));
    message.set("report", m.to == MessageTo::Report);
    messages.call<void>("push", message);
  }
  result.set("messages", messages);
  result.set("refusedBundle", reading.IERR != 0 ? refused_bundle(reading.area) : 0);
  val problems = val::array();
  if (reading.IERR == 0) {
    std::vector<std::string> found = geometry_problems(reading.area);
    for (std::string& p : mobility_problems(reading.mobility_pos, reading.mobility_neg)) {
      found.push_back(std::move(p));
    }
    const AREA& metric = case_electrostatics(reading.area).metric;  // metres
    std::vector<double> ground;
    for (int k = 1; k <= metric.NX; ++k) {
      ground.push_back(D(metric.XG(k)));
    }
    for (std::string& p : extent_problems(reading.area, ground, kMaxExtent)) {
      found.push_back(std::move(p));
    }
    for (const std::string& p : found) {
      problems.call<void>("push", array_of(case_text(p)));
    }
  }
  result.set("problems", problems);
  if (reading.IERR != 0) {
    return result;
  }
  const AREA& a = reading.area;
  const auto num = [](real v) { return val(shortest_text(v)); };
  val values = val::object();
  values.set("title1", array_of(case_text(a.TITLE(1).trimmed())));
  values.set("title2", array_of(case_text(a.TITLE(2).trimmed())));
  values.set("unit", a.IUNIT == 2 ? "M" : "E");
  values.set("onsetPositive", num(reading.onset_pos));
  values.set("mobilityPositive", num(reading.mobility_pos));
  values.set("onsetNegative", num(reading.onset_neg));
  values.set("mobilityNegative", num(reading.mobility_neg));
  values.set("groundFrom", num(reading.XSTART));
  values.set("groundTo", num(reading.XEND));
  values.set("groundStep", num(reading.XINC));
  values.set("increment", num(a.STEP));
  val bundles = val::array();
  for (int i = 1; i <= a.NB; ++i) {
    val b = val::object();
    b.set("name", array_of(case_text(a.BNAME(i).trimmed())));
    b.set("x", num(a.XB(i)));
    b.set("height", num(a.YB(i)));
    b.set("subconductors", num(a.NCOND(i)));
    b.set("diameter", num(a.DIAM(i)));
    b.set("spacing", num(a.SPAC(i)));
    b.set("kv", num(a.KV(i)));
    bundles.call<void>("push", b);
  }
  values.set("bundles", bundles);
  result.set("values", values);
  return result;
}

// True when `text` is a number as a case file writes one.
bool is_number(const std::string& text) { return is_number_text(text); }

// The command line's words on one option's value ("" when it is taken), for
// a value the page did not type itself (a link's).
std::string check_option(const std::string& name, const std::string& text) {
  ProfileOptions scratch;
  return read_profile_option(name, text, scratch);
}

}  // namespace
}  // namespace ionbelt::web

EMSCRIPTEN_BINDINGS(ionbelt) {
  emscripten::function("run", &ionbelt::web::run);
  emscripten::function("readCase", &ionbelt::web::read_case_text);
  emscripten::function("isNumber", &ionbelt::web::is_number);
  emscripten::function("checkOption", &ionbelt::web::check_option);
}
