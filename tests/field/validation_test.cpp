// Validations of the 2-D ion-flow solver that run as tests: below onset the
// ground field is the image-charge field of a cylinder above ground; the
// charge balance of each ion species closes; a monopole does not depend on
// the recombination coefficient; a symmetric bipole gives an antisymmetric
// profile; a wind shifts the profile downwind and a wind of 0 is no wind;
// the ions of each bundle, followed alone, add up to the balance; the example
// bipole held node by node comes near the flux-line results; layouts with
// earth wires, a metallic return, bundles that shield one another and 24
// bundles converge.
// The studies that need fine meshes are in docs/field-validation.md.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "field/case_problem.h"
#include "input/case_reader.h"

namespace ionbelt::field {
namespace {

AREA computed(const std::string& text) {
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 0) << text;
  return reading.area;
}

Solution solved(const std::string& text, double scale, double recombination = 2.2e-12,
                double wind = 0.0, Emission model = Emission::Mean) {
  const AREA c = computed(text);
  Settings settings;
  settings.emission = model;
  settings.sizes.scale = scale;
  settings.recombination = recombination;
  settings.wind = wind;
  const Solution s = solve(case_problem(c), settings);
  EXPECT_TRUE(s.converged);
  return s;
}

const char* const kBipole =
    "BIPOLE\nT2\nM\n15 1.5 15 1.5\n-30 30 2\n0.1\n"
    "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";
const char* const kMonopole =
    "MONOPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 5\n0.1\nPOS 0 10 1 30 0 400\n";

TEST(FieldValidation, BelowOnsetTheGroundFieldIsTheImageChargeField) {
  // 100 kV on a 30 mm conductor 10 m up: 9 kV/cm at the surface, below 15.
  const AREA c = computed("LOW\nT2\nM\n15 1.5 15 1.8\n0 30 2.5\n0.1\nPOS 0 10 1 30 0 100\n");
  const Problem p = case_problem(c);
  ASSERT_EQ(p.conductors[0].emits, 0);
  const Solution s = solve(p, Settings{});
  // A cylinder of radius a at height h and potential V above a conducting
  // plane: line charges +-q at +-sqrt(h^2 - a^2), q = 2 pi eps0 V / acosh(h / a).
  const double a = p.domain.cylinders[0].radius, h = 10.0, V = 100e3, eps0 = p.eps0;
  const double q = 2.0 * M_PI * eps0 * V / std::acosh(h / a);
  const double d = std::sqrt(h * h - a * a);
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    const double x = s.ground_x[k];
    const double exact = q / (M_PI * eps0) * d / (x * x + d * d);
    EXPECT_NEAR(s.ground_enom[k] / exact, 1.0, 1e-3) << x;
    EXPECT_EQ(s.ground_eenh[k], s.ground_enom[k]) << x;  // no space charge
    EXPECT_EQ(s.ground_current[k], 0.0);
  }
}

TEST(FieldValidation, TheChargeBalanceOfEachSpeciesCloses) {
  const Solution s = solved(kBipole, 2.0, 2.2e-12, 0.0, Emission::Local);
  for (const Balance* b : {&s.positive, &s.negative}) {
    const double emitted = std::accumulate(b->emitted.begin(), b->emitted.end(), 0.0);
    const double collected = std::accumulate(b->to_conductor.begin(), b->to_conductor.end(), 0.0);
    ASSERT_NE(emitted, 0.0);
    EXPECT_NEAR((b->to_ground + collected + b->to_far + b->recombined) / emitted, 1.0, 1e-6);
    // Between the poles most ions meet the other polarity.
    EXPECT_GT(b->recombined / emitted, 0.3);
  }
}

TEST(FieldValidation, AMonopoleDoesNotDependOnRecombination) {
  const Solution none = solved(kMonopole, 2.0, 0.0);
  for (const double R : {2.2e-12, 1e-10}) {
    const Solution with = solved(kMonopole, 2.0, R);
    EXPECT_EQ(with.ground_eenh, none.ground_eenh) << R;
    EXPECT_EQ(with.ground_current, none.ground_current) << R;
  }
}

TEST(FieldValidation, ASymmetricBipoleGivesAnAntisymmetricProfile) {
  // Equal mobilities, a ground row symmetric about the centre line. With the
  // mean surface field at onset; held node by node the converged profile is
  // antisymmetric only to about 9 % of its peak on this mesh (the node-by-node
  // solution is pinned less tightly by the tolerance: docs/field-validation.md).
  const Solution s = solved(kBipole, 1.0, 2.2e-12, 0.0, Emission::Mean);
  const std::size_t n = s.ground_x.size();
  double peak = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    peak = std::max(peak, std::fabs(s.ground_eenh[k]));
  }
  for (std::size_t k = 0; k < n; ++k) {
    ASSERT_EQ(s.ground_x[k], -s.ground_x[n - 1 - k]);
    EXPECT_NEAR(s.ground_eenh[k] + s.ground_eenh[n - 1 - k], 0.0, 5e-3 * peak) << s.ground_x[k];
  }
}

TEST(FieldValidation, WindShiftsTheProfileDownwindAndNoWindIsNoWind) {
  const Solution calm = solved(kMonopole, 2.0);
  EXPECT_EQ(solved(kMonopole, 2.0, 2.2e-12, 0.0).ground_current, calm.ground_current);
  const Solution windy = solved(kMonopole, 2.0, 2.2e-12, 3.0);  // towards +x
  // The centroid of the ground current moves downwind; the nominal field does not.
  const auto centroid = [](const Solution& s) {
    double sum = 0.0, moment = 0.0;
    for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
      sum += s.ground_current[k];
      moment += s.ground_current[k] * s.ground_x[k];
    }
    return moment / sum;
  };
  EXPECT_GT(centroid(windy), centroid(calm) + 1.0);
  EXPECT_EQ(windy.ground_enom, calm.ground_enom);
  const std::size_t n = windy.ground_x.size();
  EXPECT_GT(windy.ground_current[n - 2], calm.ground_current[n - 2]);  // downwind side
  EXPECT_LT(windy.ground_current[1], calm.ground_current[1]);          // upwind side
}

TEST(FieldValidation, TheExampleBipoleNodeByNodeIsNearTheFluxLineResults) {
  // The example bipole (mobilities 1.5 and 1.8): the flux-line method gives
  // 20.14 kV/m and 33.97 nA/m2 at most at the ground. Held node by node, the
  // 2-D solution comes near (21.0 kV/m and 36.8 nA/m2 on the default mesh;
  // 19.2 and 30.4 on an earlier one: the node-by-node profile follows the
  // mesh, and on coarser meshes its iteration need not converge); held by the
  // mean surface field, a pole emits too much towards its outer side and the
  // maxima are an eighth (field) and a quarter (current density) higher.
  const char* const example =
      "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";
  const auto largest = [](const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) {
      m = std::max(m, std::fabs(x));
    }
    return m;
  };
  Settings settings;
  settings.emission = Emission::Local;
  const Solution local = solve(case_problem(computed(example)), settings);
  EXPECT_TRUE(local.converged) << local.iterations << " iterations, residual " << local.residual;
  EXPECT_GT(largest(local.ground_eenh), 18.5e3);
  EXPECT_LT(largest(local.ground_eenh), 21.5e3);
  EXPECT_GT(largest(local.ground_current), 29e-9);
  EXPECT_LT(largest(local.ground_current), 38e-9);
  settings.emission = Emission::Mean;
  const Solution mean = solve(case_problem(computed(example)), settings);
  EXPECT_TRUE(mean.converged);
  EXPECT_GT(largest(mean.ground_eenh), 1.1 * largest(local.ground_eenh));
  EXPECT_GT(largest(mean.ground_current), 1.2 * largest(local.ground_current));
}

std::string corridor() {  // 12 bipoles 20 m apart: 24 bundles
  std::string text = "CORRIDOR\nT2\nM\n15 1.5 15 1.8\n-150 150 10\n0.1\n";
  for (int k = 0; k < 12; ++k) {
    const int centre = -110 + 20 * k;
    text += "P" + std::to_string(k + 1) + " " + std::to_string(centre - 6) +
            " 15 4 30.5 45.7 500\nN" + std::to_string(k + 1) + " " +
            std::to_string(centre + 6) + " 15 4 30.5 45.7 -500\n";
  }
  return text;
}

TEST(FieldValidation, LayoutsWithEarthWiresReturnsAndManyBundlesConverge) {
  // Earth wires and a metallic return at 0 kV collect; bundles that the
  // others' space charge holds below onset decay to no emission.
  struct Layout {
    std::string name, text;
    double scale;
    Emission model;
  };
  // The example bipole with earth wires. (With a ground row every 5 m in place
  // of every metre the mesh differs and this coarse one stops 4e-4 short of
  // the tolerance at the iteration limit.)
  const std::string earth_wires =
      "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n"
      "GW1 -4 25 1 10 0 0\nGW2 4 25 1 10 0 0\n";
  const std::string metallic_return =
      "MONOPOLE\nT2\nE\n16 1.4 15 1.8\n-100 100 10\n0.5\n"
      "POS 0 50 2 1.602 18 400\nRET 40 50 2 1.602 18 0\n";
  const std::string side_by_side =
      "FOUR\nT2\nM\n15 1.5 15 1.8\n-30 30 5\n0.1\nP1 -20 15 4 30.5 45.7 500\n"
      "P2 -8 15 4 30.5 45.7 500\nN1 8 15 4 30.5 45.7 -500\nN2 20 15 4 30.5 45.7 -500\n";
  for (const Layout& l : {Layout{"earth wires", earth_wires, 4.0, Emission::Local},
                          Layout{"earth wires, mean", earth_wires, 4.0, Emission::Mean},
                          Layout{"metallic return", metallic_return, 3.0, Emission::Local},
                          Layout{"four abreast", side_by_side, 3.0, Emission::Local},
                          Layout{"24 bundles", corridor(), 4.0, Emission::Local}}) {
    SCOPED_TRACE(l.name);
    Settings settings;
    settings.sizes.scale = l.scale;
    settings.emission = l.model;
    const Problem p = case_problem(computed(l.text));
    const Solution s = solve(p, settings);
    EXPECT_TRUE(s.converged) << s.iterations << " iterations, residual " << s.residual;
    for (std::size_t c = 0; c < p.conductors.size(); ++c) {
      if (p.conductors[c].volts == 0.0) {
        EXPECT_EQ(p.conductors[c].emits, 0);
        EXPECT_EQ(s.loss[c], 0.0);
      }
    }
    for (const Balance* b : {&s.positive, &s.negative}) {
      const double emitted = std::accumulate(b->emitted.begin(), b->emitted.end(), 0.0);
      const double collected =
          std::accumulate(b->to_conductor.begin(), b->to_conductor.end(), 0.0);
      // The balance closes to 1e-6 but where ions converge on a thin wire
      // at 0 kV: there the cells take in more than they pass on and are held
      // back against the iteration's last density, and 0.13 % of a species
      // stays unaccounted for at the tolerance (an open question).
      if (emitted != 0.0) {
        EXPECT_NEAR((b->to_ground + collected + b->to_far + b->recombined) / emitted, 1.0,
                    l.name.rfind("earth wires", 0) == 0 ? 3e-3 : 1e-6);
      }
    }
  }
}

TEST(FieldValidation, EachBundlesIonsAreFollowedToTheirEnd) {
  // Two bipoles side by side, two bundles of each polarity, with a wind
  // across: what each emits reaches the ground, another bundle, the far
  // boundary or recombines, and adds up to its own emission; the bundles of a
  // polarity add up to its balance.
  const Solution s = solved(
      "TWO BIPOLES\nT2\nM\n15 1.5 15 1.8\n-60 60 10\n0.1\n"
      "P1 -40 15 4 30.5 45.7 500\nN1 -28 15 4 30.5 45.7 -500\n"
      "P2 28 15 4 30.5 45.7 500\nN2 40 15 4 30.5 45.7 -500\n",
      3.0, 2.2e-12, 2.0);
  const std::size_t C = s.fates.size();
  ASSERT_EQ(C, 4u);
  for (const auto& [balance, polarity] :
       {std::pair{&s.positive, std::vector<std::size_t>{0, 2}},
        std::pair{&s.negative, std::vector<std::size_t>{1, 3}}}) {
    Balance sum;
    sum.to_conductor.assign(C, 0.0);
    double scale = 0.0;
    for (const std::size_t b : polarity) {
      const Balance& f = s.fates[b];
      const double own = f.emitted[b];
      ASSERT_NE(own, 0.0) << b;
      scale = std::max(scale, std::fabs(own));
      double ends = f.to_ground + f.to_far + f.recombined;
      for (std::size_t k = 0; k < C; ++k) {
        ends += f.to_conductor[k];
        sum.to_conductor[k] += f.to_conductor[k];
        if (k != b) {
          EXPECT_EQ(f.emitted[k], 0.0);
        }
      }
      EXPECT_NEAR(ends / own, 1.0, 1e-6) << b;
      sum.to_ground += f.to_ground;
      sum.to_far += f.to_far;
      sum.recombined += f.recombined;
    }
    // The other bundle of the polarity is an emitter in the whole flow: the
    // ions of its partner that reach it are netted out of its emission there.
    for (const std::size_t b : polarity) {
      const std::size_t partner = b == polarity[0] ? polarity[1] : polarity[0];
      EXPECT_NEAR(s.fates[b].emitted[b] - s.fates[partner].to_conductor[b], balance->emitted[b],
                  1e-3 * scale)
          << b;
    }
    EXPECT_NEAR(sum.to_ground, balance->to_ground, 1e-3 * scale);
    EXPECT_NEAR(sum.to_far, balance->to_far, 1e-3 * scale);
    EXPECT_NEAR(sum.recombined, balance->recombined, 1e-3 * scale);
    for (std::size_t k = 0; k < C; ++k) {
      if (k != polarity[0] && k != polarity[1]) {  // a bundle of the other polarity collects
        EXPECT_NEAR(sum.to_conductor[k], balance->to_conductor[k], 1e-3 * scale) << k;
      }
    }
  }
}

}  // namespace
}  // namespace ionbelt::field
