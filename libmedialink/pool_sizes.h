#pragma once
// The pool sizes that initialisation starts with: values out of range fall
// back to the defaults.
struct MediaPoolSizes {
    int connections;
    int buffers;
    int threads;
};

inline MediaPoolSizes MediaPoolSizesFor(int connections, int buffers, int threads)
{
    return {connections > 100000 ? 128 : connections, buffers > 100000 ? 2000 : buffers, threads > 200 ? 2 : threads};
}
