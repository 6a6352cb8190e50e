// A driver for the fuzz targets where libFuzzer is not used (g++, or a plain CTest run): replays
// every file of the seed folder, then a fixed number of deterministic mutations of them (bytes
// changed, cut, doubled or inserted), so that scripts/test runs each target the same way each time.
// Usage: NAME_fuzz SEED_FOLDER [INPUTS]
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static const uint8_t kInteresting[] = {0, 0xFF, 0x7F, 0x80, 1, 0x20};

static std::vector<std::vector<uint8_t>> ReadSeeds(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *e = readdir(dir))
            if (e->d_name[0] != '.') names.push_back(folder + "/" + e->d_name);
        closedir(dir);
    }
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string &name : names) {
        std::ifstream in(name, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [INPUTS]\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint8_t>> seeds = ReadSeeds(argv[1]);
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds in %s\n", argv[0], argv[1]);
        return 2;
    }
    const long inputs = argc > 2 ? std::atol(argv[2]) : 500;
    for (const auto &seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (long i = 0; i < inputs; i++) {
        std::vector<uint8_t> input = seeds[next() % seeds.size()];
        int edits = 1 + int(next() % 8);
        for (int k = 0; k < edits; k++) {
            uint64_t r = next();
            size_t at = input.empty() ? 0 : size_t(r >> 8) % input.size();
            switch (r % 6) {
            case 0: // a random byte
            case 1:
                if (!input.empty()) input[at] = uint8_t(next());
                break;
            case 2: // an interesting value
                if (!input.empty()) input[at] = kInteresting[next() % sizeof kInteresting];
                break;
            case 3: // cut
                input.resize(at);
                break;
            case 4: // a stretch doubled
                if (!input.empty()) {
                    size_t length = std::min<size_t>(input.size() - at, 1 + next() % 64);
                    std::vector<uint8_t> copy(input.begin() + long(at), input.begin() + long(at + length));
                    input.insert(input.begin() + long(at), copy.begin(), copy.end());
                }
                break;
            default: // a byte inserted
                input.insert(input.begin() + long(at), uint8_t(next()));
                break;
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%s: %zu seeds and %ld inputs, no fault\n", argv[0], seeds.size(), inputs);
    return 0;
}
