#!/usr/bin/python3
"""H/H0 of the Cooper et al. (1967) slug response at one alpha over a dense
log grid of beta, for the field-record exports of the tests.

H/H0 = (8 a / pi^2) * Int_0^inf exp(-b u^2 / a) / (u * D(u)) du,
D(u) = [u J0(u) - 2a J1(u)]^2 + [u Y0(u) - 2a Y1(u)]^2,
evaluated with mpmath at 30 digits (the shared reference method).

    /usr/bin/python3 make_cooper_curve.py 1e-4 > cooper_curve.txt
"""
import os
import sys
from multiprocessing import Pool

# The kernel is the Cooper reference's own (tests/models/data).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "models", "data"))
from cooper_reference import cbp as cooper_head  # noqa: E402


def cbp(args):
    return cooper_head(*args)

if __name__ == "__main__":
    alpha = float(sys.argv[1]) if len(sys.argv) > 1 else 1e-4
    betas = [10 ** (k / 10) for k in range(-30, 31)]
    with Pool(2) as p:
        hs = p.map(cbp, [(alpha, b) for b in betas])
    print("# H/H0 of the Cooper et al. slug response at alpha = %g: beta H/H0, 10 a decade." % alpha)
    print("# Made by make_cooper_curve.py (mpmath, 30 digits, quadrature of the defining integral).")
    for b, h in zip(betas, hs):
        print("%.6g %.10f" % (b, h))
