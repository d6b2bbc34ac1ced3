#pragma once
// The one percentile the checks print, so that their figures can be set side by side.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace pavex::bench {

// The value at share `p` (0 to 1) of the sorted values, at the nearest of the n - 1 steps from
// the least (p 0) to the greatest (p 1); 0 without values.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

}  // namespace pavex::bench
