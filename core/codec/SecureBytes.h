#pragma once
#include <cstddef>
#include <cstring>

// Wipes a secret before its memory is given back: unlike a plain memset, the
// compiler may not drop this store as dead.
inline void SecureWipe(void* data, std::size_t size)
{
    if (data != nullptr && size != 0)
        explicit_bzero(data, size);
}
