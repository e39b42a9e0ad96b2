// The direct solve of a rope's chain of distance constraints.
//
// The constraints are solved together, not one after another: linearised, they form a
// tridiagonal system (each segment shares a particle with its two neighbours), solved
// exactly in O(n). A rope therefore keeps its length under load with one pass per
// substep, where a sweep of single constraints would let it stretch with the square of
// its particle count.
//
// The elimination runs from both ends towards the middle segment at once and substitutes
// back outwards: the two recurrences are independent, so their division latencies
// overlap and a long rope solves in about half the time of a one-way sweep.
//
// A linearised pass is exact only while the constraints are nearly met. When a fast rope
// bends sharply within a substep (a whip), a single pass leaves errors that the next
// substep turns into velocity, and the rope can tear itself apart; so the caller repeats
// the pass, XPBD-style with the multipliers summed, until the constraints it starts from
// are met to within a tolerance (a few passes at most; a rope at rest needs one). Should
// the passes still fall short (far too few substeps for the speed), LimitStretch pulls
// every segment back to its length, leading outwards from a held particle, so that an
// inextensible rope never comes apart whatever the step.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/rope/Rope.h"
#include "platform/rope/RopeStepState.h"

namespace platform {
namespace {

// An eliminated pivot this small, relative to the segment's weight, is a zero pivot: the
// chain cannot change its length at all there (taut between two held ends).
constexpr float kZeroPivot = 1e-4f;
// A segment off its rest length by more than this fraction asks for another pass.
constexpr float kTolerance = 0.01f;

}  // namespace

bool Rope::SolveChain(const std::vector<float>& weights, float scale, float alpha, bool first) {
  const std::size_t n = _elements.size();
  if (n == 0) return true;
  rope::ChainArrays& k = _step->chain;
  if (k.weight.size() != n) {
    for (std::vector<float>* array :
         {&k.dx, &k.dy, &k.dz, &k.rest, &k.weight, &k.coupling, &k.pivot, &k.rhs, &k.total}) {
      array->resize(n);
    }
  }
  float* dx = k.dx.data();
  float* dy = k.dy.data();
  float* dz = k.dz.data();
  float* rest = k.rest.data();
  float* weight = k.weight.data();
  float* coupling = k.coupling.data();
  float* pivot = k.pivot.data();
  float* y = k.rhs.data();
  float* total = k.total.data();
  Vec3* x = _positions.data();
  const float* w = weights.data();
  if (first) {
    std::fill(total, total + n, 0.0f);
    for (std::size_t s = 0; s < n; ++s) {
      rest[s] = _elements[s].restLength * scale;
      weight[s] = w[s] + w[s + 1] + alpha;
    }
  }

  // The system's entries, kept in flat arrays of floats so that the square roots and
  // divisions of four segments are taken at once where the processor can.
  for (std::size_t s = 0; s < n; ++s) {
    dx[s] = x[s + 1].x - x[s].x;
    dy[s] = x[s + 1].y - x[s].y;
    dz[s] = x[s + 1].z - x[s].z;
  }
  bool unmet = false;
  std::size_t done = 0;  // segments taken four at a time; the rest one by one below
#if defined(__SSE2__)
  {
    const __m128 tiny = _mm_set1_ps(1e-9f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 tolerance = _mm_set1_ps(kTolerance);
    const __m128 compliance = _mm_set1_ps(alpha);
    __m128 unmetLanes = _mm_setzero_ps();
    for (; done + 4 <= n; done += 4) {
      const __m128 vx = _mm_loadu_ps(dx + done);
      const __m128 vy = _mm_loadu_ps(dy + done);
      const __m128 vz = _mm_loadu_ps(dz + done);
      const __m128 squared =
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
      const __m128 length = _mm_sqrt_ps(squared);
      const __m128 degenerate = _mm_cmple_ps(length, tiny);
      const __m128 inverse = _mm_andnot_ps(degenerate, _mm_div_ps(one, _mm_max_ps(length, tiny)));
      _mm_storeu_ps(dx + done, _mm_mul_ps(vx, inverse));
      _mm_storeu_ps(dy + done, _mm_mul_ps(vy, inverse));
      _mm_storeu_ps(dz + done, _mm_mul_ps(vz, inverse));
      const __m128 restLength = _mm_loadu_ps(rest + done);
      const __m128 r = _mm_sub_ps(_mm_sub_ps(restLength, length),
                                  _mm_mul_ps(compliance, _mm_loadu_ps(total + done)));
      unmetLanes = _mm_or_ps(
          unmetLanes, _mm_cmpgt_ps(_mm_andnot_ps(sign, r), _mm_mul_ps(tolerance, restLength)));
      _mm_storeu_ps(y + done, _mm_andnot_ps(degenerate, r));
    }
    unmet = _mm_movemask_ps(unmetLanes) != 0;
  }
#endif
  for (std::size_t s = done; s < n; ++s) {
    const float length = std::sqrt(dx[s] * dx[s] + dy[s] * dy[s] + dz[s] * dz[s]);
    const bool degenerate = length <= 1e-9f;
    const float inverse = degenerate ? 0.0f : 1.0f / length;
    dx[s] *= inverse;
    dy[s] *= inverse;
    dz[s] *= inverse;
    const float r = rest[s] - length - alpha * total[s];
    unmet = unmet || std::abs(r) > kTolerance * rest[s];
    y[s] = degenerate ? 0.0f : r;
  }
  coupling[0] = 0.0f;
  for (std::size_t s = 1; s < n; ++s) {
    coupling[s] = -w[s] * (dx[s - 1] * dx[s] + dy[s - 1] * dy[s] + dz[s - 1] * dz[s]);
  }

  // Elimination: rows 0..m-1 downwards and rows n-1..m+1 upwards, interleaved. Each row
  // is left as "multiplier = y - pivot * next multiplier towards the middle", so that the
  // substitution is one multiply-subtract per row; a row without an unknown (a zero
  // pivot: the chain cannot change length there, as when taut between two held ends)
  // keeps y = pivot = 0 and decouples from the next.
  const std::size_t m = n / 2;
  const std::size_t backwardRows = n - 1 - m;  // never more than the m forward rows
  float forwardInverse = 0.0f;                 // inverse of the last eliminated diagonal
  float forwardY = 0.0f;                       // and its eliminated right-hand side
  float backwardInverse = 0.0f;
  float backwardY = 0.0f;
  auto eliminate = [&](std::size_t s, float link, float next, float& inverse, float& lastY) {
    const float d = weight[s] - (link * link) * inverse;
    const float r = y[s] - (link * inverse) * lastY;
    const bool zero = d <= kZeroPivot * weight[s];
    inverse = zero ? 0.0f : 1.0f / d;
    lastY = zero ? 0.0f : r;
    y[s] = lastY * inverse;
    pivot[s] = next * inverse;
  };
  for (std::size_t i = 0; i < m; ++i) {
    eliminate(i, coupling[i], coupling[i + 1], forwardInverse, forwardY);
    if (i < backwardRows) {
      const std::size_t s = n - 1 - i;
      eliminate(s, s + 1 < n ? coupling[s + 1] : 0.0f, coupling[s], backwardInverse, backwardY);
    }
  }
  float d = weight[m];
  float r = y[m];
  if (m > 0) {
    d -= (coupling[m] * coupling[m]) * forwardInverse;
    r -= (coupling[m] * forwardInverse) * forwardY;
  }
  if (m + 1 < n) {
    d -= (coupling[m + 1] * coupling[m + 1]) * backwardInverse;
    r -= (coupling[m + 1] * backwardInverse) * backwardY;
  }
  y[m] = d <= kZeroPivot * weight[m] ? 0.0f : r / d;

  // Substitution outwards from the middle leaves each segment's multiplier in y.
  float above = y[m];
  float below = y[m];
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t up = m - 1 - i;
    above = y[up] - pivot[up] * above;
    y[up] = above;
    if (i < backwardRows) {
      const std::size_t down = m + 1 + i;
      below = y[down] - pivot[down] * below;
      y[down] = below;
    }
  }

  for (std::size_t s = 0; s < n; ++s) total[s] += y[s];
  for (std::size_t s = 0; s < n; ++s) {
    const Vec3 push = Vec3(dx[s], dy[s], dz[s]) * y[s];
    x[s] -= push * w[s];
    x[s + 1] += push * w[s + 1];
  }
  return !unmet;
}

void Rope::LimitStretch(const std::vector<float>& weights) {
  const std::size_t n = _elements.size();
  if (n == 0) return;
  Vec3* x = _positions.data();
  Vec3* previous = _previous.data();
  const float* w = weights.data();
  const float* rest = _step->chain.rest.data();
  std::size_t root = 0;
  while (root <= n && w[root] != 0.0f) ++root;
  if (root > n) root = 0;
  // Each particle is pulled towards its neighbour on the root's side; held ones stay.
  auto follow = [&](std::size_t leader, std::size_t follower, std::size_t segment) {
    if (w[follower] == 0.0f) return;
    const Vec3 delta = x[follower] - x[leader];
    const float length = glm::length(delta);
    const float longest = rest[segment] * (1.0f + kTolerance);
    if (length <= longest) return;
    // Moved with its previous position: the pull must not become velocity, or the
    // next substep would fling the particle out again.
    const Vec3 pulled = x[leader] + delta * (longest / length);
    previous[follower] += pulled - x[follower];
    x[follower] = pulled;
  };
  for (std::size_t s = root; s < n; ++s) follow(s, s + 1, s);
  for (std::size_t s = root; s-- > 0;) follow(s + 1, s, s);
}

}  // namespace platform
