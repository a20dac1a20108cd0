/*
 * JsonMembers.h: reads a JSON text (RFC 8259) far enough to hand out the
 * members of its top-level object: a string member as its decoded UTF-8
 * text, any other value as its JSON text as written. Used by the callback
 * hub for the remote data file. The whole text is checked first; nesting
 * deeper than MAX_DEPTH is refused, so hostile input ends with an error.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorn {

class CJsonMembers {
public:
	static constexpr int MAX_DEPTH = 64;

	// False with the reason in error when the text is no JSON object or
	// array (a lone number or string is refused, as by the system's parser).
	bool Parse(const std::string& text, std::string& error);
	// Whether the text was an object.
	bool IsObject() const { return m_bObject; }
	// The member's value; false when the object has no such member. Of a
	// name given twice the last counts.
	bool Find(const char* name, std::string& value) const;

private:
	bool m_bObject = false;
	std::vector<std::pair<std::string, std::string>> m_aMembers;
};

} // namespace vorn
