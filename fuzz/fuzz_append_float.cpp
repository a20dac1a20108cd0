// Fixed-point numbers written by TString::AppendFloat from any float bit
// pattern and a decimal count from -5 to 20 (the input's first five bytes;
// shorter inputs are padded with zeros). Must hold: no sanitizer report; the
// text is "---" exactly for NaN, infinities and magnitudes from 1e9, else it
// matches -?[0-9]+(\.[0-9]{1,7})? with as many decimals as asked (at most
// 7) and reads back within half a unit of its last digit of the value.
#include "engine/core/text/String.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vorn;

namespace {

void AppendFloatFail(const char* what, float value, int decimals, const char* text) {
	std::fprintf(stderr, "fuzz_append_float: %s (%.9g, %d decimals): '%s'\n", what, double(value), decimals, text);
	std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	uint8_t bytes[5] = {0, 0, 0, 0, 0};
	std::memcpy(bytes, data, size < 5 ? size : 5);
	uint32_t bits = 0;
	std::memcpy(&bits, bytes, 4);
	float value = 0.0f;
	std::memcpy(&value, &bits, 4);
	const int decimals = int(bytes[4] % 26) - 5;
	String text;
	text.AppendFloat(decimals, value);
	const char* s = text.GetText();
	const bool bNoNumber = std::isnan(value) || std::fabs(value) >= 1e9f;
	if (bNoNumber) {
		if (std::strcmp(s, "---") != 0)
			AppendFloatFail("no number written as a number", value, decimals, s);
		return 0;
	}
	// The shape: a sign, digits, then "." and exactly the decimals asked.
	const char* p = s;
	if (*p == '-')
		++p;
	const char* digits = p;
	while (*p >= '0' && *p <= '9')
		++p;
	if (p == digits)
		AppendFloatFail("no whole digits", value, decimals, s);
	const int wanted = decimals > 7 ? 7 : decimals;
	int written = 0;
	if (*p == '.') {
		++p;
		while (p[written] >= '0' && p[written] <= '9')
			++written;
		p += written;
	}
	if (*p != 0 || written != (wanted > 0 ? wanted : 0))
		AppendFloatFail("not the number's shape", value, decimals, s);
	// Read back within half a unit of the last digit (and the float's own
	// spacing, which bounds what the digits can say of large values).
	const double back = std::strtod(s, nullptr);
	const double unit = std::pow(10.0, -double(wanted > 0 ? wanted : 0));
	const double slack = unit / 2.0 + std::fabs(double(value)) * 1e-7 + 1e-9;
	if (std::fabs(back - double(value)) > slack)
		AppendFloatFail("does not read back", value, decimals, s);
	return 0;
}
