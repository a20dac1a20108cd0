/*
 * fuzz_telnet_lines.cpp: a telnet client's bytes through the console's line
 * parser, cut into reads at points the input chooses (its first byte sets
 * the longest read, each read's own byte its length), against a small model
 * of CR, LF, backspace and the line cap.
 * Must hold: the lines and the dropped-line count equal the model's; no line
 * is longer than the cap and its end; no crash.
 */
#include "engine/platform/net/TelnetDevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SLines : CTelnetLineParser::ISink {
	void OnLine(String& line) override { m_aLines.emplace_back(line.GetText(), size_t(line.GetLength())); }
	void OnLineTooLong() override { ++m_iTooLong; }
	std::vector<std::string> m_aLines;
	int m_iTooLong = 0;
};

// One byte at a time, as a person would read the rules.
SLines Model(const uint8_t* data, size_t size) {
	SLines out;
	std::string line;
	bool dropping = false;
	for (size_t i = 0; i < size; ++i) {
		const uint8_t c = data[i];
		if (c == 0)
			continue;
		if (c == 13 || c == 10) {
			if (!dropping)
				out.m_aLines.push_back(line + (c == 13 ? "\r\n" : "\n"));
			dropping = false;
			line.clear();
		} else if (c == 8) {
			if (!dropping && !line.empty())
				line.pop_back();
		} else if (!dropping) {
			if (line.size() + 1 > size_t(CTelnetLineParser::MAX_LINE)) {
				line.clear();
				dropping = true;
				++out.m_iTooLong;
			} else {
				line += char(c);
			}
		}
	}
	return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1)
		return 0;
	// Long pastes of one byte reach the cap without a huge input.
	std::vector<uint8_t> bytes;
	const uint8_t longest = data[0] ? data[0] : 1;
	for (size_t i = 1; i < size; ++i) {
		if (data[i] == 0xFF && i + 2 < size) {
			bytes.insert(bytes.end(), size_t(data[i + 1]) * 64, data[i + 2]);
			i += 2;
		} else {
			bytes.push_back(data[i]);
		}
	}
	CTelnetLineParser parser;
	SLines got;
	size_t at = 0;
	for (size_t read = 0; at < bytes.size(); ++read) {
		size_t length = 1 + bytes[(read * 7) % bytes.size()] % longest;
		if (length > bytes.size() - at)
			length = bytes.size() - at;
		parser.Feed(bytes.data() + at, UI32(length), got);
		at += length;
	}
	const SLines model = Model(bytes.data(), bytes.size());
	if (got.m_aLines != model.m_aLines || got.m_iTooLong != model.m_iTooLong)
		std::abort();
	for (const std::string& line : got.m_aLines)
		if (line.size() > size_t(CTelnetLineParser::MAX_LINE) + 2)
			std::abort();
	return 0;
}
