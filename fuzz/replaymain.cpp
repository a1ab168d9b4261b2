// Replays inputs through a fuzz target without libFuzzer: each file named on the command line, or each file
// in a folder named there, in name order; with no argument, the target's seed corpus. Any compiler builds
// it, so the normal and the sanitizer build both run every target's corpus as a test (tests/fuzz).
//   fuzz_<name>_replay [FILE|FOLDER]...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool Collect(const fs::path& path, std::vector<fs::path>& files)
{
    std::error_code error;
    if (fs::is_directory(path, error)) {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            if (entry.is_regular_file())
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
        return !error;
    }
    if (fs::is_regular_file(path, error)) {
        files.push_back(path);
        return true;
    }
    std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    bool ok = true;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            ok = Collect(argv[i], files) && ok;
    } else {
#ifdef TARNPOST_FUZZ_CORPUS
        ok = Collect(TARNPOST_FUZZ_CORPUS, files);
#endif
    }
    if (!ok || files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            return 1;
        }
        // A copy of exactly the input's size, so reading past its end is caught by the address sanitizer.
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::printf("replay: %zu inputs, no failure\n", files.size());
    return 0;
}
