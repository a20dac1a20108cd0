/*
 * SelfTest.h: the engine's start-up self test, run by the engine application
 * at the start of its initialisation, before any archive is mounted. It
 * exercises strings, reference counting, counted references in an array and
 * the number parser, and answers whether they behaved.
 * Main thread only (it takes and drops references).
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

// A counted object used only by the self test. It reports the descriptor of
// CRefObject (it declares none of its own).
class CTestObjectCXX : public CRefObject {
public:
	CTestObjectCXX(I32 first, I32 second) : m_iSecond(second) { m_iFirst = first; }
	explicit CTestObjectCXX(Real value) : m_iSecond(0) { m_fFirst = value; }

	union {
		I32 m_iFirst;
		Real m_fFirst;
	};
	I32 m_iSecond;
};

// True when the engine's basic types behaved; the program may not go on otherwise.
bool RunEngineSelfTest();

} // namespace vorn
