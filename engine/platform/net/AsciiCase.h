/*
 * AsciiCase.h: the case folding of the online services' names, filters and
 * addresses, which are compared without regard to ASCII case only.
 */
#pragma once

#include <string>

namespace vorn {

inline std::string LowerAscii(std::string text) {
	for (char& c : text)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return text;
}

} // namespace vorn
