// The trial-division kernels this machine runs, for the tests and fuzz targets that try each.
#pragma once

#include <vector>

#include "trial_division.h"

inline std::vector<TKernel> AvailableKernels() {
  std::vector<TKernel> kernels;
  for (TKernel k : {TKernel::Reference, TKernel::Portable, TKernel::Avx2, TKernel::Avx512})
    if (KernelAvailable(k)) kernels.push_back(k);
  return kernels;
}
