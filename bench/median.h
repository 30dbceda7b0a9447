#pragma once
// The one median of the benchmarks: the middle figure of the runs, or the mean
// of the two middle ones when they are even in number.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
T median(std::vector<T> figures)
{
    std::sort(figures.begin(), figures.end());
    const std::size_t n = figures.size();
    return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}
