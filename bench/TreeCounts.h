#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zaltor::bench {

// What a generated pair of trees holds, as the compare must find it: every merged file once, by
// the state the compare gives it. The generator writes it beside the trees; the compare bench
// reads it back and checks its own counts against it.
struct TreeCounts
{
    int64_t merged = 0;      // names on either side
    int64_t equal = 0;       // same size and time: no direction
    int64_t sizeChanged = 0; // same time, other size: undefined direction
    int64_t sourceNewer = 0; // same size, the target older: source to target
    int64_t targetNewer = 0; // same size, the target newer: target to source
    int64_t sourceOnly = 0;
    int64_t targetOnly = 0;

    bool write(const std::string &path) const
    {
        FILE *file = std::fopen(path.c_str(), "w");
        if (!file)
            return false;
        std::fprintf(file,
                     "merged %lld\nequal %lld\nsizeChanged %lld\nsourceNewer %lld\ntargetNewer %lld\n"
                     "sourceOnly %lld\ntargetOnly %lld\n",
                     (long long)merged, (long long)equal, (long long)sizeChanged, (long long)sourceNewer,
                     (long long)targetNewer, (long long)sourceOnly, (long long)targetOnly);
        return std::fclose(file) == 0;
    }

    bool read(const std::string &path)
    {
        FILE *file = std::fopen(path.c_str(), "r");
        if (!file)
            return false;
        long long values[7];
        const int got = std::fscanf(
            file,
            "merged %lld equal %lld sizeChanged %lld sourceNewer %lld targetNewer %lld sourceOnly %lld "
            "targetOnly %lld",
            &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]);
        std::fclose(file);
        if (got != 7)
            return false;
        merged = values[0];
        equal = values[1];
        sizeChanged = values[2];
        sourceNewer = values[3];
        targetNewer = values[4];
        sourceOnly = values[5];
        targetOnly = values[6];
        return true;
    }

    friend bool operator==(const TreeCounts &, const TreeCounts &) = default;
};

} // namespace zaltor::bench
