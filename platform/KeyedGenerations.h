#pragma once
// The lookup shared by the caches that keep shapes in two generations of
// buckets, each bucket holding the entries whose keys share a hash.
#include <cstddef>
#include <vector>

// The entry under the hash whose key is the one given; null when there is none.
template <class Generation>
typename Generation::mapped_type::value_type* FindKeyed(Generation& generation, std::size_t hash,
                                                        const std::vector<double>& key)
{
    const auto found = generation.find(hash);
    if (found == generation.end())
        return nullptr;
    for (auto& entry : found->second)
        if (entry.key == key)
            return &entry;
    return nullptr;
}
