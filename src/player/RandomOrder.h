#pragma once
// The player's random order: a permutation of the list's entries drawn from a pool. The pool holds
// 0 … n-1 and r = n; n times: k = the integer part of r × u (u uniform in [0, 1)), the pool's element
// k is the next entry of the order, r decreases by 1 and the pool's element r moves into place k.

#include <functional>
#include <random>
#include <vector>

class RandomOrder
{
public:
    // The generator is seeded from the time of day (seconds since midnight).
    RandomOrder();

    // Seeds the generator again from the time of day.
    void reseed();
    // A random order of n entries, drawn from this generator.
    std::vector<int> draw(int n);

    // The draw rule with the given source of u in [0, 1).
    static std::vector<int> draw(int n, const std::function<double()> &uniform);

private:
    std::mt19937 m_generator;
};
