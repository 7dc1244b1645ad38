#!/usr/bin/python3
# Reference values for the ion-flow unit tests (tests/ionflow/efld_test.cpp and
# tests/ionflow/space_charge_test.cpp), recomputed from the model in plain
# Python so that a reader can rerun them:
#
#     /usr/bin/python3 tests/reference/ionflow_reference.py
#
# Computed: the equivalent bundle diameters, potential coefficients, their
# Gauss-Jordan inverse and the line charges (MANGO, INVR); the potential and
# the field direction at a point (VOLTS, EXYM); the nominal flux-line trace
# from each ground point to its bundle (EFLD); and the space-charge iteration
# with the point results (SPACE_CHARGE). Printed per point, in the units of
# the result record: ENOM, EENH [kV/m], CURG [nA/m2], IONG [ions/cm3],
# CURB [A/m2], RHOB [C/m3], TTR [s].
#
# Arithmetic follows the program's rules: every stored real is a 32-bit
# float, each formula is evaluated in double from float operands and rounded
# to float (f32) where it is stored in a record field or in a routine's working
# storage (the product G of scaling factor and density, and the ground density
# that feeds the ion count, stay in double); literals are the nearest floats;
# real to integer truncates toward zero (NaN or out of range gives INT32_MIN).
# Only the standard library is used.
import math
import struct


def f32(x):
    """Round a double to the nearest 32-bit float (overflow gives +-inf)."""
    try:
        return struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def to_int(x):
    """Truncate toward zero to a 32-bit integer; NaN or out of range -> INT32_MIN."""
    if math.isnan(x) or not (-2147483648.0 <= x < 2147483648.0):
        return -2147483648
    return int(x)


PI = f32(3.1415927)
EPS0 = f32(8.854e-12)
CK = f32(1.8e10)


class Line:
    """Bundle geometry and case data, metric: XB, YB [m], DIAM [mm], SPAC [cm], KV [kV]."""

    def __init__(self, EONP=15000.0, EONN=15000.0, AMOBP=1.5e-4, AMOBN=1.8e-4):
        self.XB, self.YB, self.NCOND, self.DIAM, self.SPAC, self.KV = [], [], [], [], [], []
        self.EONP, self.EONN = f32(EONP), f32(EONN)    # onset gradients [V/cm]
        self.AMOBP, self.AMOBN = f32(AMOBP), f32(AMOBN)  # mobilities [m2/(V s)]

    def add_bundle(self, x, y, n, diam, spac, kv):
        for lst, v in ((self.XB, x), (self.YB, y), (self.NCOND, n),
                       (self.DIAM, diam), (self.SPAC, spac), (self.KV, kv)):
            lst.append(f32(v))

    @property
    def NB(self):
        return len(self.XB)


def INVR(P, N):
    """Invert the N x N matrix P in place: Gauss-Jordan with full pivoting."""
    NPIV = [0] * N
    LROW, LCOL = [0] * N, [0] * N
    for l in range(N):
        AMAX = 0.0
        IR = IC = -1
        for j in range(N):
            if NPIV[j] == 1:
                continue
            for k in range(N):
                if NPIV[k] == 0:
                    if abs(P[j][k]) > AMAX:
                        AMAX, IR, IC = abs(P[j][k]), j, k
                elif NPIV[k] > 1:
                    return  # singular: left partly reduced
        NPIV[IC] += 1
        if IR != IC:
            P[IR], P[IC] = P[IC], P[IR]
        LROW[l], LCOL[l] = IR, IC
        p = P[IC][IC]
        P[IC][IC] = 1.0
        rp = 1.0 / p                       # reciprocal kept in double
        for c in range(N):
            P[IC][c] = f32(P[IC][c] * rp)
        for m in range(N):
            if m == IC:
                continue
            f = P[m][IC]
            P[m][IC] = 0.0
            for c in range(N):
                P[m][c] = f32(P[m][c] - P[IC][c] * f)
    for l in range(N - 1, -1, -1):
        if LROW[l] != LCOL[l]:
            a, b = LROW[l], LCOL[l]
            for row in P:
                row[a], row[b] = row[b], row[a]


def MANGO(L):
    """Equivalent diameters DEQ [m], potential coefficients [m/F], line charges Q [C/m]."""
    NB = L.NB
    L.DEQ = []
    for k in range(NB):
        n = L.NCOND[k]
        if n == 1.0:
            D = f32(f32(0.1) * L.DIAM[k])               # bundle diameter [cm]
        else:
            D = f32(L.SPAC[k] / math.sin(PI / n))
        L.DEQ.append(f32(f32(0.01) * D * math.pow(n * L.DIAM[k] / (10 * D), 1.0 / n)))
    P = [[0.0] * NB for _ in range(NB)]
    for i in range(NB):
        for j in range(NB):
            if i == j:
                P[i][i] = f32(CK * math.log(4 * L.YB[i] / L.DEQ[i]))
            else:
                dx = L.XB[i] - L.XB[j]
                P[i][j] = f32(CK * math.log(math.sqrt(dx * dx + (L.YB[i] + L.YB[j]) ** 2)
                                            / math.sqrt(dx * dx + (L.YB[i] - L.YB[j]) ** 2)))
    INVR(P, NB)
    L.Q = [f32(sum(P[i][j] * L.KV[j] * 1000 for j in range(NB))) for i in range(NB)]


def VOLTS(L, x, y):
    """Potential [V] at (x, y) of the line charges and their ground images."""
    V = 0.0
    for k in range(L.NB):
        dx = L.XB[k] - x
        r2 = (L.YB[k] - y) ** 2 + dx * dx
        rho2 = dx * dx + (L.YB[k] + y) ** 2
        V = V + math.log(rho2 / r2) * (CK * L.Q[k]) * 0.5
    return f32(V)


def EXYM(L, x, y):
    """Unit vector (EX, EY) along the field at (x, y), or None when |E| < 0.001 V/m."""
    FX = FY = 0.0
    for k in range(L.NB):
        c = f32(CK * L.Q[k])
        dx = L.XB[k] - x
        r_2 = 1.0 / ((L.YB[k] - y) ** 2 + dx * dx)
        rho_2 = 1.0 / (dx * dx + (L.YB[k] + y) ** 2)
        FX = f32(FX + c * (x - L.XB[k]) * (r_2 - rho_2))
        FY = f32(FY + c * ((y - L.YB[k]) * r_2 - (y + L.YB[k]) * rho_2))
    EM = f32(math.sqrt(FX * FX + FY * FY))
    if not EM >= 0.001:
        return None
    rem = 1.0 / EM
    return f32(FX * rem), f32(FY * rem)


def EFLD(L, XG, STEP):
    """Trace the nominal flux line from each ground point XG [m] by steps STEP [m]."""
    STEP = f32(STEP)
    results = []
    for xg in XG:
        xg = f32(xg)
        VPREV = 0.0
        SGN = 1.0 if VOLTS(L, xg, STEP) < 0 else -1.0
        NSTEP, NSKIP = 1, 0
        XE, YE = xg, 0.0
        d = EXYM(L, XE, YE)
        if d is None:
            results.append('zero field')
            continue
        ENPATH = [None]
        h = f32(SGN * STEP)
        outcome = None
        while outcome is None:
            XE, YE = f32(XE + h * d[0]), f32(YE + h * d[1])
            VP = VOLTS(L, XE, YE)
            if NSTEP == 1 or NSTEP > NSKIP:
                best = f32(1e16)
                for i in range(L.NB):
                    d2 = f32((XE - L.XB[i]) ** 2 + (YE - L.YB[i]) ** 2)
                    if d2 < best:
                        INEAR, RNEAR, best = i, f32(L.DEQ[i] * 0.5), d2
                DNEAR = f32(math.sqrt(best))
                if NSTEP == 1:
                    q = (DNEAR - RNEAR) / STEP if STEP != 0 else math.inf
                    NSKIP = max(to_int(q), 0) if math.isfinite(q) else 0
            ENPATH.append(f32((VP - VPREV) / STEP))
            VPREV = VP
            if (DNEAR <= STEP) if STEP >= RNEAR else (DNEAR - STEP <= RNEAR):
                outcome = 'reached'
            elif NSTEP == 5000:
                outcome = 'step limit'
            else:
                NSTEP += 1
                d = EXYM(L, XE, YE)
                if d is None:
                    outcome = 'zero field'
        if outcome != 'reached':
            results.append(outcome)
            continue
        # Closing segment from the last point to the equivalent bundle surface.
        N = NSTEP
        VBND = f32(1000 * L.KV[INEAR])
        GAP = f32(DNEAR - RNEAR)
        TAUPATH = [None] * (N + 2)
        if GAP == 0:
            ENPATH.append(ENPATH[N])
            TAUPATH[N + 1] = 0.0
        else:
            ENPATH.append(f32((VBND - VPREV) / GAP))
            # A closing field weaker than the last step's would inflate the
            # transit time: use the last step's field for the closing transit.
            e = ENPATH[N] if abs(ENPATH[N + 1]) < abs(ENPATH[N]) else ENPATH[N + 1]
            TAUPATH[N + 1] = f32(GAP / abs(e))
        for j in range(N, 0, -1):
            TAUPATH[j] = f32(STEP / abs(ENPATH[j]) + TAUPATH[j + 1])
        line = dict(NSTEP=N, GAP=GAP, INEAR=INEAR, VBND=VBND, ENPATH=ENPATH, TAUPATH=TAUPATH)
        results.append(SPACE_CHARGE(L, line, STEP))
    return results


def SPACE_CHARGE(L, line, STEP):
    """Iterate the bundle-surface charge density RHO [C/m3] until the line integral of
    the space-charge field matches the bundle voltage; return the point results."""
    N, GAP, i, VBND = line['NSTEP'], line['GAP'], line['INEAR'], line['VBND']
    EN, TAU = line['ENPATH'], line['TAUPATH']
    Q = L.Q[i]
    ENOM = f32(f32(0.001) * EN[1])
    no_corona = dict(ENOM=ENOM, EENH=ENOM, CURG=0.0, IONG=0, IBND=i + 1,
                     CURB=0.0, RHOB=0.0, TTR=None, ITER=0)
    if VBND == 0 or Q == 0 or (Q > 0) != (VBND > 0):
        return no_corona
    EON, AMOB = (L.EONP, L.AMOBP) if VBND > 0 else (f32(-L.EONN), L.AMOBN)
    ESUB = f32(10 * Q / (PI * EPS0 * L.DIAM[i] * L.NCOND[i]))   # subconductor [V/cm]
    EEQ = f32(Q / (PI * EPS0 * L.DEQ[i]))                       # equivalent surface [V/m]
    if not abs(ESUB) > abs(EON):
        return no_corona
    # Closing segment: none when GAP is 0; its transit uses the last step's
    # field when the closing field is the weaker one.
    closing = GAP != 0
    jt = N if closing and abs(EN[N + 1]) < abs(EN[N]) else N + 1
    RHO = f32(1e-8)
    lo, hi = f32(0.9995), f32(1.0005)
    for ITER in range(1, 101):
        ES = [None] + [f32(EN[j] * (EON / ESUB)
                           * math.sqrt(1 + 2 * RHO * ESUB * TAU[j] / (EON * EPS0)))
                       for j in range(1, N + 2)]
        s = 0.0
        for j in range(1, N + 1):
            s += ES[j]
        total = STEP * s + (GAP * ES[N + 1] if closing else 0.0)
        RATIO = f32(total / VBND)
        if lo <= RATIO <= hi:
            break
        RHO = f32(RHO / (RATIO * RATIO))
    t = 0.0
    for j in range(1, N + 1):
        t += STEP / ES[j]
    if closing:
        t += GAP / ES[jt]
    TTR = f32(abs(t / AMOB))
    EENH = f32(f32(0.001) * ES[1])
    G = EON * RHO / ESUB    # an intermediate product, kept in double (not stored)
    CURB = f32(EEQ * G * AMOB)
    rhog = EN[1] * G / ES[1]
    RHOG = f32(rhog)
    CURG = f32(1e9 * AMOB * RHOG * ES[1])
    IONG = to_int(f32(6.242e12) * rhog)
    return dict(ENOM=ENOM, EENH=EENH, CURG=CURG, IONG=IONG, IBND=i + 1,
                CURB=CURB, RHOB=RHO, TTR=TTR, ITER=ITER)


def next_float(x, up):
    """The neighbouring 32-bit float of a positive float x, above or below."""
    bits = struct.unpack('I', struct.pack('f', x))[0]
    return struct.unpack('f', struct.pack('I', bits + 1 if up else bits - 1))[0]


def show(label, r, keys=('ENOM', 'EENH', 'CURG', 'IONG', 'CURB', 'RHOB', 'TTR')):
    print(label)
    for k in keys:
        v = r[k]
        print('  %-5s %s' % (k, v if isinstance(v, int) or v is None else '%#.7g' % v))


def uniform_line(N, E, GAP):
    """Hand-built straight line: N steps of 1 m and a closing segment GAP [m],
    all at the nominal field E [V/m], ending at bundle 2 at E x (N + GAP) volts."""
    E, GAP = f32(E), f32(GAP)
    EN = [None] + [E] * (N + 1)
    TAU = [None] * (N + 2)
    TAU[N + 1] = 0.0 if GAP == 0 else f32(GAP / abs(E))
    for j in range(N, 0, -1):
        TAU[j] = f32(1.0 / abs(E) + TAU[j + 1])
    return dict(NSTEP=N, GAP=GAP, INEAR=1, VBND=f32(E * (N + GAP)), ENPATH=EN, TAUPATH=TAU)


def space_charge_bundle(q):
    """Bundle 2 of the space-charge cases: one 32 mm conductor, DEQ 0.032 m, Q [C/m]."""
    L = Line()
    L.add_bundle(0, 0, 1, 0, 0, 0)
    L.add_bundle(0, 0, 1, 32, 0, 0)
    L.DEQ = [0.0, f32(0.032)]
    L.Q = [0.0, f32(q)]
    return L


if __name__ == '__main__':
    print('== Flux-line trace with the space-charge solution ==')
    # One conductor of 1 m equivalent diameter 10 m up at 400 kV, steps of 0.5 m.
    L = Line(EONP=1500.0)
    L.add_bundle(0, 10, 1, 1000, 0, 400)
    MANGO(L)
    for x, r in zip((0, 1), EFLD(L, (0, 1), 0.5)):
        show('1000 mm conductor, 400 kV, step 0.5 m, x = %g m (pass %d)' % (x, r['ITER']), r)

    # One 30 mm conductor 10 m up at +-400 kV, steps of 5 cm, point x = 0.
    for kv in (400, -400):
        L = Line()
        L.add_bundle(0, 10, 1, 30, 0, kv)
        MANGO(L)
        r = EFLD(L, (0,), 0.05)[0]
        show('30 mm conductor, %+d kV, step 0.05 m, x = 0 (pass %d)' % (kv, r['ITER']), r)

    # Nominal ground fields.
    L = Line()
    L.add_bundle(-6, 15, 4, 30.5, 45.7, 500)
    L.add_bundle(6, 15, 4, 30.5, 45.7, -500)
    MANGO(L)
    L.Q[1] = -L.Q[0]
    r = EFLD(L, (-10, 10), 0.1)
    print('Bipole +-500 kV, step 0.1 m: ENOM(x=-10) %#.7g (bundle %d), ENOM(x=10) %#.7g (bundle %d)'
          % (r[0]['ENOM'], r[0]['IBND'], r[1]['ENOM'], r[1]['IBND']))
    L = Line()
    L.add_bundle(0, 10, 1, 466, 0, 400)
    MANGO(L)
    r = EFLD(L, (0,), 0.001953125)[0]
    print('466 mm conductor, 400 kV, step 2^-9 m: ENOM %#.7g, EENH %#.7g (bundle %d)'
          % (r['ENOM'], r['EENH'], r['IBND']))

    print('== Space-charge solution on a hand-built uniform line ==')
    for sign in (1, -1):
        L = space_charge_bundle(sign * 5e-6)
        r = SPACE_CHARGE(L, uniform_line(4, sign * 8000.0, 0.5), f32(1.0))
        show('4 steps of 1 m + 0.5 m at %+d V/m (pass %d)' % (sign * 8000, r['ITER']), r)

    # Transit integrals 0, EON = ESUB/2, 1 V bundle: the ratio is ENPATH(1)/2 in
    # every pass, so just outside the band the density is 1e-8 / r^200.
    L = space_charge_bundle(5e-6)
    L.EONP = f32(f32(10.0 * L.Q[1] / (PI * EPS0 * L.DIAM[1] * L.NCOND[1])) * 0.5)
    for name, bound, up in (('just below 0.9995', 0.9995, False),
                            ('just above 1.0005', 1.0005, True)):
        ratio = next_float(f32(bound), up)
        line = uniform_line(1, 2.0 * ratio, 0.0)
        line['TAUPATH'][1] = 0.0
        line['VBND'] = 1.0
        r = SPACE_CHARGE(L, line, f32(1.0))
        print('Ratio %s (%.9g): RHOB %#.7g after %d passes' % (name, ratio, r['RHOB'], r['ITER']))
