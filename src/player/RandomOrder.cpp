/*
 * Draws a permutation in a single pass, refilling each drawn place from the end of the remaining
 * pool so that no entry comes twice.
 */
#include "RandomOrder.h"

#include <QTime>

#include <algorithm>

RandomOrder::RandomOrder()
{
    reseed();
}

void RandomOrder::reseed()
{
    // Whole seconds: two reseeds within the same second give the same sequence.
    m_generator.seed(std::mt19937::result_type(QTime::currentTime().msecsSinceStartOfDay() / 1000));
}

std::vector<int> RandomOrder::draw(int n)
{
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return draw(n, [&] { return uniform(m_generator); });
}

std::vector<int> RandomOrder::draw(int n, const std::function<double()> &uniform)
{
    std::vector<int> pool(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        pool[std::size_t(i)] = i;
    std::vector<int> order;
    order.reserve(pool.size());
    int r = n;
    // With n = 3 and u always 0.5, k is 1, 1, 0 and the order is 1, 2, 0.
    for (int drawn = 0; drawn < n; ++drawn) {
        // u is below 1, but a generator may round up to it: k stays inside the pool.
        const int k = std::min(int(double(r) * uniform()), r - 1);
        order.push_back(pool[std::size_t(k)]);
        --r;
        pool[std::size_t(k)] = pool[std::size_t(r)];
    }
    return order;
}
