#include "models/shape.h"

#include <algorithm>
#include <cmath>

const CoefficientTable kBouwerRiceA{
    21,
    {0.568f, 0.634f, 0.743f, 0.842f, 0.944f, 1.064f, 1.17f, 1.278f, 1.421f, 1.577f, 1.72f,
     1.867f, 2.042f, 2.219f, 2.398f, 2.598f, 2.78f, 2.975f, 3.107f, 3.207f, 3.237f},
    {1.741f, 1.733f, 1.753f, 1.791f, 1.866f, 1.952f, 2.051f, 2.159f, 2.247f, 2.613f, 3.155f,
     3.734f, 4.643f, 5.622f, 6.694f, 7.728f, 8.447f, 9.052f, 9.425f, 9.627f, 9.664f}};
const CoefficientTable kBouwerRiceB{
    18,
    {0.584f, 0.7f, 0.821f, 0.994f, 1.168f, 1.369f, 1.613f, 1.821f, 2.054f, 2.211f, 2.368f,
     2.51f, 2.628f, 2.753f, 2.862f, 2.972f, 3.087f, 3.207f},
    {0.25f, 0.251f, 0.245f, 0.268f, 0.291f, 0.327f, 0.427f, 0.581f, 0.781f, 0.951f, 1.255f,
     1.622f, 1.981f, 2.325f, 2.603f, 2.813f, 3.034f, 3.215f}};
const CoefficientTable kBouwerRiceC{
    21,
    {0.57f, 0.723f, 0.845f, 1.004f, 1.17f, 1.309f, 1.486f, 1.656f, 1.797f, 1.928f, 2.042f,
     2.138f, 2.229f, 2.344f, 2.464f, 2.613f, 2.771f, 2.941f, 3.064f, 3.139f, 3.192f},
    {0.703f, 0.846f, 1.004f, 1.212f, 1.44f, 1.673f, 2.054f, 2.572f, 3.08f, 3.738f, 4.546f,
     5.343f, 6.228f, 7.484f, 8.747f, 10.12f, 11.202f, 12.08f, 12.513f, 12.742f, 12.87f}};

float interpolateTable(const float* xTable, const float* yTable, int n, float x) {
  if (n <= 0) return 0.0f;
  if (n == 1) return yTable[0];
  // Segment k (0-based) runs from xTable[k] to xTable[k + 1]; outside the
  // table the first or last segment is extended.
  int k = 0;
  while (k < n - 2 && x > xTable[k + 1]) ++k;
  return yTable[k] + (x - xTable[k]) * (yTable[k + 1] - yTable[k]) / (xTable[k + 1] - xTable[k]);
}

namespace {

float terpol(const CoefficientTable& t, float x) { return interpolateTable(t.x, t.y, t.n, x); }

}  // namespace

float bouwerRiceShapeLog(float rw, float Le, float Lw, float D) {
  const float r = Le / rw;
  const float x = std::log10(r);
  const float P = 1.1f / std::log(Lw / rw);
  if (D - Lw > 1.0e-06f) {
    // Partially penetrating.
    const float A = terpol(kBouwerRiceA, x);
    const float B = terpol(kBouwerRiceB, x);
    const float g = std::min(std::log((D - Lw) / rw), 6.0f);
    return 1.0f / ((A + B * g) / r + P);
  }
  const float C = terpol(kBouwerRiceC, x);
  return 1.0f / (C / r + P);
}

HeadRange recommendedHeadRange(int modelType) {
  switch (modelType) {
    case 2: return {0.20f, 0.30f};
    case 3:
    case 4: return {0.15f, 0.25f};
    default: return {};
  }
}
