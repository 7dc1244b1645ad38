#!/usr/bin/python3
# Reference values for the corona-effect tests (tests/corona/*_test.cpp),
# computed in plain Python straight from the published formulas, so that a
# reader can rerun them:
#
#     /usr/bin/python3 tests/reference/corona_reference.py
#
# Computed: bundle radius, equivalent radius and the closed-form line charge of
# a symmetric bipole (or of a monopole, the bipole with the other pole at
# infinity); the mean and maximum (Markt-Mengele) subconductor gradients; the
# EPRI, BPA and CRIEPI audible noise L50 of each pole and their energy sum; the
# CIGRE and BPA radio interference; the corona loss of the exact coaxial
# anchor. The script first checks the worked numbers quoted with the formulas
# (to the digits quoted), then prints the values the C++ tests compare with.
#
# Units: lengths in m unless noted, gradients in kV/cm, noise in dB(A) above
# 20 uPa, interference in dB above 1 uV/m, frequency in MHz, loss in W/m.
# Conventions fixed here (the library names them and uses the same defaults):
# noise season/weather offsets relative to summer fair weather (spring and fall
# -2, winter -4, foul -6 dB); EPRI's reference is summer, BPA's spring/fall,
# CRIEPI's taken as spring/fall; altitude +Alt/300 dB (or (Alt-300)/300);
# negative pole -8 dB; CRIEPI pole spacing S the distance between the bundle
# centres of opposite polarity, infinite for a monopole; interference from the
# positive pole only, foul weather -3 dB. Only the standard library is used.
import math

EPS0 = 8.8541878128e-12  # [F/m]
log = math.log10


# --- Bundle gradients -------------------------------------------------------

def bundle_radius(n, s):
    """R [m] of n subconductors at adjacent spacing s [m]; 0 for one conductor."""
    return 0.0 if n == 1 else s / (2.0 * math.sin(math.pi / n))


def equivalent_radius(n, r, R):
    return (n * r * R ** (n - 1)) ** (1.0 / n)


def bipole_charge(volts, H, P, n, r, s):
    """Line charge [C/m] of the pole at +volts; P = inf gives a monopole."""
    r_eq = equivalent_radius(n, r, bundle_radius(n, s))
    ratio = 0.0 if math.isinf(P) else 2.0 * H / P
    return 2.0 * math.pi * EPS0 * volts / math.log(2.0 * H / (r_eq * math.sqrt(1.0 + ratio ** 2)))


def gradients(volts, H, P, n, r, s):
    """(g_av, g_max) [kV/cm]."""
    Q = bipole_charge(volts, H, P, n, r, s)
    g_av = Q / (n * 2.0 * math.pi * EPS0 * r) / 1e5
    R = bundle_radius(n, s)
    g_max = g_av if n == 1 else g_av * (1.0 + (n - 1) * r / R)
    return g_av, g_max


# --- Audible noise ----------------------------------------------------------

def an_epri(g, d_cm, n, R):
    K = 7.5 if n == 1 else (2.6 if n == 2 else 0.0)
    return (56.9 + 124 * log(g / 25) + 25 * log(d_cm / 4.45) + 18 * log(n / 2)
            - 10 * log(R) - 0.02 * R + K)


def an_bpa(g, d_cm, n, R):
    d_mm = 10.0 * d_cm
    d_eq = d_mm if n <= 2 else 0.66 * n ** 0.64 * d_mm
    return -133.4 + 86 * log(g) + 40 * log(d_eq) - 11.4 * log(R)


def an_criepi(g, d_cm, n, S, R):
    spacing = 0.0 if math.isinf(S) else 1.0 / (2.0 * S * S)
    g50 = 1.0 / (log(n) / 91 + log(d_cm) / 19 + spacing + 1.0 / 151)
    g60 = 1.0 / (log(n) / 71 + log(d_cm) / 21 + spacing + 1.0 / 1906)
    return 10 * g60 / (g60 - g50) * (1 - g50 / g) + 50 - 10 * log(R)


SEASON = {'summer': 0.0, 'spring': -2.0, 'fall': -2.0, 'winter': -4.0}
FORMULA_REFERENCE = {'EPRI': 'summer', 'BPA': 'spring', 'CRIEPI': 'spring'}


def an_correction(formula, season, weather, altitude, convention):
    c = SEASON[season] - SEASON[FORMULA_REFERENCE[formula]]
    if weather == 'foul':
        c -= 6.0
    return c + altitude_dB(altitude, convention)


def altitude_dB(altitude, convention):
    return altitude / 300.0 if convention == 'sea' else (altitude - 300.0) / 300.0


def energy_sum(levels):
    return 10 * log(sum(10 ** (L / 10) for L in levels))


class Bundle:
    def __init__(self, x, h, n, d_cm, g_max, polarity):
        self.x, self.h, self.n, self.d, self.g, self.pol = x, h, n, d_cm, g_max, polarity


def pole_spacing(bundles, b):
    others = [math.hypot(o.x - b.x, o.h - b.h) for o in bundles if o.pol == -b.pol]
    return min(others) if others else math.inf


def an_at(bundles, x, formula, receiver=1.5):
    """L50 [dB(A)] at ground position x before season/weather/altitude corrections."""
    levels = []
    for b in bundles:
        if b.pol == 0:
            continue
        R = math.hypot(x - b.x, b.h - receiver)
        if formula == 'EPRI':
            L = an_epri(b.g, b.d, b.n, R)
        elif formula == 'BPA':
            L = an_bpa(b.g, b.d, b.n, R)
        else:
            L = an_criepi(b.g, b.d, b.n, pole_spacing(bundles, b), R)
        levels.append(L if b.pol > 0 else L - 8.0)
    return energy_sum(levels)


# --- Radio interference -----------------------------------------------------

def ri_cigre(g, r_cm, n, f, D):
    dEf = 5 * (1 - 2 * log(10 * f) ** 2)
    return 38 + 1.6 * (g - 24) + 46 * log(r_cm) + 5 * log(n) + dEf + 33 * log(20 / D)


def ri_bpa(g, d_cm, f, D):
    return (51.7 + 86 * log(g / 25.6) + 40 * log(d_cm / 4.62) + 10 * (1 - log(10 * f) ** 2)
            + 40 * log(19.9 / D))


def ri_at(bundles, x, formula, f=0.5, antenna=2.0):
    """Largest positive-bundle RI [dB] at ground position x, fair weather, sea level."""
    out = -math.inf
    for b in bundles:
        if b.pol <= 0:
            continue
        D = math.hypot(x - b.x, b.h - antenna)
        L = ri_cigre(b.g, b.d / 2, b.n, f, D) if formula == 'CIGRE' else ri_bpa(b.g, b.d, f, D)
        out = max(out, L)
    return out


# --- Checks against the worked numbers ------------------------------------

def check(name, value, quoted, digits):
    ok = round(value, digits) == quoted
    print(f'{name:44s} {value:12.6f}  quoted {quoted}  {"ok" if ok else "MISMATCH"}')
    assert ok, name


def bipole(volts_kV, H, P, n, d_mm, s):
    """The bundles of a symmetric bipole (positive pole at x = +P/2) and its gradients."""
    g_av, g_max = gradients(volts_kV * 1e3, H, P, n, d_mm / 2000.0, s)
    d_cm = d_mm / 10.0
    return [Bundle(-P / 2, H, n, d_cm, g_max, -1), Bundle(P / 2, H, n, d_cm, g_max, +1)], g_av, g_max


def main():
    print('Worked case: +-500 kV, 4 x 30.6 mm, s = 0.457 m, P = 15 m, H = 15 m')
    A, g_av, g_max = bipole(500, 15.0, 15.0, 4, 30.6, 0.457)
    check('g_av [kV/cm]', g_av, 19.724, 3)
    check('g_max [kV/cm]', g_max, 22.526, 3)
    pos = A[1:]
    check('EPRI AN, positive pole alone, x = 30', an_at(pos, 30.0, 'EPRI'), 37.93, 2)
    check('EPRI AN, both poles', an_at(A, 30.0, 'EPRI'), 38.33, 2)
    check('BPA AN, positive pole alone', an_at(pos, 30.0, 'BPA'), 34.38, 2)
    check('BPA AN, both poles', an_at(A, 30.0, 'BPA'), 34.79, 2)
    D = math.hypot(20.0, 13.0)
    check('D [m]', D, 23.85, 2)
    check('CIGRE RI 0.5 MHz', ri_cigre(g_max, 1.53, 4, 0.5, D), 44.74, 2)
    check('BPA RI 0.5 MHz', ri_bpa(g_max, 3.06, 0.5, D), 41.73, 2)
    check('BPA RI 1 MHz', ri_bpa(g_max, 3.06, 1.0, D), 36.62, 2)
    check('coaxial loss 250 kV [W/m]', 250e3 * 1.3901e-4, 34.75, 2)
    check('coaxial loss 200 kV [W/m]', 200e3 * 2.0691e-5, 4.138, 3)

    cases = {
        'A +-500 kV 4 x 30.6 mm, H 15, P 15': A,
        # +-800 kV, 6 x 33.6 mm at 0.45 m, H 20 m, P 22 m.
        'B +-800 kV 6 x 33.6 mm, H 20, P 22': bipole(800, 20.0, 22.0, 6, 33.6, 0.45)[0],
        # +-400 kV, 2 x 1.602 in at 18 in, H 45 ft, P 36 ft (feet of 0.3048 m).
        'D +-400 kV 2 x 1.602 in, H 45 ft, P 36 ft':
            bipole(400, 45 * 0.3048, 36 * 0.3048, 2, 1.602 * 25.4, 18 * 0.0254)[0],
    }
    # A positive monopole, one 45 mm conductor at 12 m, +300 kV, at x = 0.
    gm_av, gm_max = gradients(300e3, 12.0, math.inf, 1, 0.0225, 0.0)
    cases['C +300 kV monopole 1 x 45 mm, H 12'] = [Bundle(0.0, 12.0, 1, 4.5, gm_max, +1)]

    print('\nGradients [kV/cm] (g_av, g_max)')
    print(f'  A {gradients(500e3, 15.0, 15.0, 4, 0.0153, 0.457)}')
    print(f'  B {gradients(800e3, 20.0, 22.0, 6, 0.0168, 0.45)}')
    print(f'  C {(gm_av, gm_max)}')
    print(f'  D {gradients(400e3, 45 * 0.3048, 36 * 0.3048, 2, 1.602 * 0.0127, 18 * 0.0254)}')
    print(f'  A equivalent radius {equivalent_radius(4, 0.0153, bundle_radius(4, 0.457)):.9f} m,'
          f' Q {bipole_charge(500e3, 15.0, 15.0, 4, 0.0153, 0.457):.9e} C/m')

    print('\nAudible noise L50 [dB(A)], receiver 1.5 m, before corrections')
    for name, bundles in cases.items():
        for x in (-30.0, 0.0, 30.0, 60.0):
            row = '  '.join(f'{f} {an_at(bundles, x, f):9.4f}' for f in ('EPRI', 'BPA', 'CRIEPI'))
            print(f'  {name:44s} x {x:6.1f}  {row}')

    print('\nCorrections [dB] (season, weather, altitude, convention)')
    for formula in ('EPRI', 'BPA', 'CRIEPI'):
        row = '  '.join(f'{season} {weather} {an_correction(formula, season, weather, 0.0, "sea"):6.2f}'
                        for weather in ('fair', 'foul') for season in SEASON)
        print(f'  {formula:7s} {row}')
    print(f'  altitude 1500 m: Alt/300 {altitude_dB(1500, "sea"):.4f},'
          f' (Alt-300)/300 {altitude_dB(1500, "300"):.4f}')
    B = cases['B +-800 kV 6 x 33.6 mm, H 20, P 22']
    v = an_at(B, 40.0, 'EPRI') + an_correction('EPRI', 'winter', 'foul', 1500, '300')
    print(f'  B EPRI x 40, winter foul, 1500 m (Alt-300)/300: {v:.4f}')
    v = an_at(B, 40.0, 'BPA') + an_correction('BPA', 'summer', 'fair', 1500, 'sea')
    print(f'  B BPA x 40, summer fair, 1500 m Alt/300: {v:.4f}')

    print('\nRadio interference [dB above 1 uV/m], antenna 2 m, fair, sea level')
    for name, bundles in cases.items():
        for x in (-30.0, 0.0, 30.0):
            row = '  '.join(f'{f} {ri_at(bundles, x, f, fq):9.4f}'
                            for f in ('CIGRE', 'BPA') for fq in (0.5, 1.0))
            print(f'  {name:44s} x {x:6.1f}  {row}  (0.5, 1 MHz)')
    print('  reporting point 20 m outside the positive pole:')
    for name, bundles in cases.items():
        p = max((b for b in bundles if b.pol > 0), key=lambda b: b.g)
        neg = [b for b in bundles if b.pol < 0]
        side = 1.0 if not neg or p.x >= min(neg, key=lambda b: abs(b.x - p.x)).x else -1.0
        x = p.x + side * 20.0
        print(f'  {name:44s} x {x:7.3f}  CIGRE {ri_at(bundles, x, "CIGRE"):9.4f}'
              f'  BPA {ri_at(bundles, x, "BPA"):9.4f}')


if __name__ == '__main__':
    main()
