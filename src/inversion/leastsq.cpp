#include "inversion/leastsq.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/console.h"
#include "dataset/dataset.h"
#include "inversion/search.h"
#include "inversion/solve.h"
#include "models/forward.h"

InversionWorkspace inversionWorkspace;

namespace {

InversionWorkspace& ws = inversionWorkspace;

// Messages of the step go just above the error line of the driver, where
// they neither disturb its display nor scroll it away.
void inversionMessage(int row, std::string_view text) {
  CLRLIN(row);
  PUTSTR(row, 0, text);
}

bool isFixed(int j) { return modelParams.paramFixed(j); }

// M = A + lambda I followed by the given right-hand columns.
void buildDamped(float lambda, const float* rhs, int nrhs) {
  const int n = ws.np;
  std::copy_n(ws.A.begin(), n * n, ws.M.begin());
  for (int j = 0; j < n; ++j) ws.M[std::size_t(j * n + j)] += lambda;
  std::copy_n(rhs, n * nrhs, ws.M.begin() + n * n);
}

}  // namespace

float ERMS(float lambda, bool& abort) {
  lambda = std::fabs(lambda);
  const int n = ws.np;
  buildDamped(lambda, ws.g.data(), 1);
  SOLVE(ws.M.data(), n, 1);  // a singular system still gives a (clamped) trial
  float before[kMaxFitParams];
  for (int j = 1; j <= n; ++j) {
    float d = std::clamp(ws.M[std::size_t(n * n + j - 1)], -1.5f, 1.5f);
    if (isFixed(j)) d = 0.0f;  // its column is zero; keep it so whatever the data hold
    before[j - 1] = modelParams.param(j);
    modelParams.param(j) *= std::pow(10.0f, d);
  }
  statusFlags.modelCurrent = false;

  abort = LKILL(0);
  if (abort) return fitError.logRms;  // ADJUST puts pBest back

  CALC();
  const float e = fitError.logRms;
  if (e <= ws.bestLogRms) {
    ws.bestLogRms = e;
    for (int j = 1; j <= n; ++j) ws.pBest[std::size_t(j - 1)] = modelParams.param(j);
  }
  // Put the start back as it was: CALC may have replaced an out-of-range
  // trial value, and dividing that by the step would move the start.
  for (int j = 1; j <= n; ++j) modelParams.param(j) = before[j - 1];
  statusFlags.modelCurrent = false;
  return e;
}

void SEARCH(float start, float finish, float& chosen, bool& abort) {
  dampingSearch(start, finish, chosen, abort, ERMS);
}

void RESOLV(float lambda) {
  lambda = std::fabs(lambda);
  const int n = ws.np;
  buildDamped(lambda, ws.A.data(), n);
  SOLVE(ws.M.data(), n, n);
  std::copy_n(ws.M.begin() + n * n, n * n, ws.R.begin());
  statusFlags.resolutionCurrent = true;
}

void ADJUST(const float* observed, float* synthetic, int nobs, bool& abort) {
  const int np = modelParams.paramCount;
  if (!statusFlags.modelCurrent) CALC();

  if (np * nobs > kMaxSensitivities) {
    inversionMessage(20, " NUMBER OF PARAMETERS TIMES NUMBER OF OBSERVATIONS ");
    inversionMessage(21, "MUST BE .LE. 890");
    return;
  }
  if (np > kMaxFitParams || np > kMaxParams || np < 1 || nobs > int(ws.r.size())) {
    inversionMessage(21, " NUMBER OF PARAMETERS MUST BE .LE.15");
    return;
  }
  ws.np = int16_t(np);
  ws.nobs = int16_t(nobs);

  for (int i = 0; i < nobs; ++i) ws.r[std::size_t(i)] = std::log10(std::fabs(observed[i] / synthetic[i]));
  const float e0 = fitError.logRms;
  float base[60];
  std::copy_n(synthetic, nobs, base);

  // Sensitivities: d log10(s) / d log10(p) from a 10 % rise of each free parameter.
  auto& p = modelParams.param;
  for (int j = 1; j <= np; ++j) {
    const float saved = p(j);
    p(j) = 1.1f * saved;
    statusFlags.modelCurrent = false;
    const bool free = !isFixed(j);
    if (free && p(j) != 0.0f) CALC();
    p(j) = saved;
    statusFlags.modelCurrent = false;
    for (int i = 1; i <= nobs; ++i) {
      const float q = synthetic[i - 1] / base[i - 1];
      ws.Jat(i, j) = (free && p(j) != 0.0f && q != 0.0f) ? std::log10(std::fabs(q)) * 24.15886f : 0.0f;
    }
  }

  for (int j = 1; j <= np; ++j) {
    ws.g[std::size_t(j - 1)] = XTY(&ws.Jat(1, j), ws.r.data(), nobs);
    for (int k = j; k <= np; ++k) {
      ws.Aat(j, k) = ws.Aat(k, j) = XTY(&ws.Jat(1, j), &ws.Jat(1, k), nobs);
    }
  }

  ws.bestLogRms = e0;
  for (int j = 1; j <= np; ++j) ws.pBest[std::size_t(j - 1)] = p(j);

  float trace = 0.0f;
  for (int j = 1; j <= np; ++j) trace += ws.Aat(j, j);
  const float start = trace / 100000.0f, finish = trace;
  if (!(start < finish)) {
    // No free parameter moves the curve (or every one is fixed): there is
    // no step to take. The parameters stay; nothing is resolved.
    inversionMessage(21, " NO PARAMETER COULD BE ADJUSTED");
    std::fill_n(ws.R.begin(), np * np, 0.0f);
    statusFlags.resolutionCurrent = true;
    CALC();
    return;
  }

  float lambda = finish;
  SEARCH(start, finish, lambda, abort);

  for (int j = 1; j <= np; ++j) p(j) = ws.pBest[std::size_t(j - 1)];
  RESOLV(lambda);
  statusFlags.modelCurrent = false;
  CALC();
}
