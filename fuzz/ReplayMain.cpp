// Runs a fuzz target over every file of its committed seed corpus, so the
// sanitizer test build exercises the targets without a fuzzing compiler.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
	size_t count = 0;
	for (int i = 1; i < argc; ++i) {
		std::error_code ec;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
			if (!entry.is_regular_file())
				continue;
			std::ifstream in(entry.path(), std::ios::binary);
			std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
			++count;
		}
		if (ec) {
			std::fprintf(stderr, "cannot read corpus %s\n", argv[i]);
			return 1;
		}
	}
	std::printf("replayed %zu inputs\n", count);
	return count ? 0 : 1;
}
