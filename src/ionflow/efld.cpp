// Flux-line tracing for every ground point, serial or on a pool of threads;
// see efld.h.
//
// The points are independent but for the nearest-bundle state (INEAR, RNEAR),
// which a point inherits from the one before when its first search finds no
// bundle (every squared distance at or above 1e16 m2). In parallel, every
// point is traced from the state "no bundle found yet"; afterwards, in point
// order, each point whose first search found nothing is traced again from its
// predecessor's state, and the console and report lines are written in point
// order. The outcome is that of the serial run, bit for bit.
#include "ionflow/efld.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "electro/point_field.h"
#include "ionflow/flux_trace.h"
#include "ionflow/space_charge.h"
#include "model/format.h"
#include "parallel/thread_pool.h"

namespace ionbelt {
namespace {

// Below this estimate of the work (steps x bundles over all points) a case
// runs on one thread: starting threads would cost more than they save.
constexpr double kParallelWork = 100000.0;

// Working storage of one thread.
struct Worker {
  Worker(const B& shared, const Numerics& limits, bool keep_console)
      : b(shared),
        trace(limits.max_steps),
        work(limits.max_steps),
        numerics(limits),
        console(keep_console ? &kept : nullptr) {}
  B b;  // constants and charges, and this thread's evaluation fields
  FluxTrace trace;
  SpaceChargeWork work;
  Numerics numerics;
  std::stringbuf kept;   // the weak-field lines of the point, when kept
  std::ostream console;  // writes to `kept`, or nowhere
  std::ostringstream report;
};

// What one ground point leaves besides its OUT fields.
struct PointRun {
  std::string console;  // weak-field lines
  std::string report;   // warning lines
  Nearest end;          // nearest-bundle state after the point
  FirstSearch first = FirstSearch::None;
  PointStatus status = PointStatus::NotComputed;
  std::int32_t IZERO = 0;
  std::int64_t steps = 0;
};

void zero_field(int k, OUT& out) {
  out.ENOM(k) = 0.0f;
  out.EENH(k) = 0.0f;
  out.CURG(k) = 0.0f;
  out.CURB(k) = 0.0f;
  out.RHOB(k) = 0.0f;
  out.IONG(k) = 0;
  out.IBND(k) = 0;
}

void copy_point(const OUT& from, int k, OUT& to) {
  to.ENOM(k) = from.ENOM(k);
  to.EENH(k) = from.EENH(k);
  to.CURG(k) = from.CURG(k);
  to.IONG(k) = from.IONG(k);
  to.IBND(k) = from.IBND(k);
  to.CURB(k) = from.CURB(k);
  to.RHOB(k) = from.RHOB(k);
  to.TTR(k) = from.TTR(k);
}

// Traces ground point k from the nearest-bundle state `near` (updated) and
// stores its results.
void run_point(int k, const AREA& area, const LineCharges& lines, Nearest& near, Worker& w,
               OUT& out, PointRun& run) {
  w.kept.str("");
  w.console.clear();
  w.report.str("");
  const Trace outcome = trace_point(k, area, lines, near, w.b, w.trace, w.console);
  run.first = w.trace.first;
  run.steps = w.trace.line.NSTEP;
  run.IZERO = w.trace.IZERO;
  switch (outcome) {
    case Trace::ZeroField:
      zero_field(k, out);
      run.status = PointStatus::ZeroField;
      break;
    case Trace::StepLimit:
      w.report << " *** FOR X-GROUND=" << fmt_real(area.XG(k), 7, 2) << " STEPS EXCEED "
               << w.trace.max_steps() << "."
               << "  DISREGARD RESULTS ***" << kFileEol;
      run.status = PointStatus::StepLimit;
      break;
    case Trace::Reached:
      if (near.INEAR == 0) {
        // "Within reach" before any search of the run has found a bundle
        // (every squared distance at or above 1e16 m2): no bundle to close on.
        zero_field(k, out);
        run.status = PointStatus::ZeroField;
        break;
      }
      close_line(area, near, w.trace);
      run.status = space_charge(k, w.trace.line, area, w.b, w.work, out, w.report, w.numerics);
      break;
  }
  run.end = near;
  run.console = w.kept.str();
  run.report = w.report.str();
}

// Threads worth starting for this case: a rough count of the steps (the
// height of the highest bundle over the increment, at most the step limit)
// times the bundles, over all points.
int threads_for(const AREA& area, Threads threads, int max_steps) {
  if (threads.count <= 1 || area.NX < 2) {
    return 1;
  }
  if (threads.always) {
    return std::min(threads.count, area.NX);
  }
  double top = 0.0;
  for (int i = 1; i <= area.NB; ++i) {
    top = std::max(top, D(area.YB(i)));
  }
  const double steps =
      area.STEP > 0.0f ? std::min(D(max_steps), top / D(area.STEP) + 1.0) : D(max_steps);
  if (!(steps * area.NB * area.NX >= kParallelWork)) {
    return 1;
  }
  return std::min(threads.count, area.NX);
}

}  // namespace

std::int64_t EFLD(AREA& area, B& b, OUT& out, std::ostream& console, std::ostream& report,
                  PointStatuses* status, Threads threads, const Numerics& numerics,
                  Nearest* carried, ProgressLine* progress) {
  Nearest fresh;
  Nearest& carry = carried != nullptr ? *carried : fresh;
  const LineCharges lines = line_charges(area, b);
  const int count = threads_for(area, threads, numerics.max_steps);
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < count; ++i) {
    workers.push_back(std::make_unique<Worker>(b, numerics, console.rdbuf() != nullptr));
  }
  std::vector<PointRun> runs(static_cast<std::size_t>(area.NX) + 1);
  const auto run_of = [&runs](int k) -> PointRun& { return runs[static_cast<std::size_t>(k)]; };
  const auto done = [progress] {
    if (progress != nullptr) {
      progress->add_done(1);
    }
  };

  if (count == 1) {
    for (int k = 1; k <= area.NX; ++k) {
      run_point(k, area, lines, carry, *workers[0], out, run_of(k));
      done();
    }
  } else {
    const OUT before = out;  // a point traced again starts from its old fields
    {
      ThreadPool pool(count);
      pool.for_each(area.NX, [&](int index, int slot) {
        Nearest near;  // no bundle found yet
        run_point(index + 1, area, lines, near, *workers[static_cast<std::size_t>(slot)], out,
                  run_of(index + 1));
        done();
      });
    }
    for (int k = 1; k <= area.NX; ++k) {
      PointRun& run = run_of(k);
      if (run.first == FirstSearch::NotFound) {
        copy_point(before, k, out);
        Nearest near = carry;
        run_point(k, area, lines, near, *workers[0], out, run);
      }
      if (run.first != FirstSearch::None) {
        carry = run.end;
      }
    }
  }

  std::int64_t steps = 0;
  for (int k = 1; k <= area.NX; ++k) {
    const PointRun& run = run_of(k);
    console << run.console;
    report << run.report;
    steps += run.steps;
    if (status != nullptr) {
      (*status)(k) = run.status;
    }
  }
  if (area.NX >= 1) {
    area.IZERO = run_of(area.NX).IZERO;
  }
  return steps;
}

}  // namespace ionbelt
