// A short list of record numbers read as a vector: its first few numbers held in place, the
// list moved to the heap only past them. The records' index by site keeps one per site and side,
// mostly of one or two records: a vector each would allocate for every site.
#pragma once

#include <cstddef>
#include <vector>

namespace detail
{
class ListaBreve
{
public:
    static constexpr int IN_POSTO = 3;

    size_t size() const { return static_cast<size_t>(conta); }
    bool empty() const { return conta == 0; }
    const int* begin() const { return conta <= IN_POSTO ? inPosto : altrove.data(); }
    const int* end() const { return begin() + conta; }
    int front() const { return *begin(); }
    int operator[](size_t i) const { return begin()[i]; }

    void push_back(int k)
    {
        if (conta < IN_POSTO) {
            inPosto[conta++] = k;
            return;
        }
        if (conta == IN_POSTO) altrove.assign(inPosto, inPosto + IN_POSTO);
        altrove.push_back(k);
        ++conta;
    }
    // Emptied, the heap's room kept.
    void clear()
    {
        conta = 0;
        altrove.clear();
    }

private:
    int conta = 0;
    int inPosto[IN_POSTO] = {};
    // All the numbers once there are more than IN_POSTO.
    std::vector<int> altrove;
};
} // namespace detail
