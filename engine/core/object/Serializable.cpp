/*
 * Gives the base class an empty chunk body that always succeeds, and a constant-initialised
 * creator that is usable before dynamic initialisation of statics starts.
 */
#include "engine/core/object/Serializable.h"

namespace vorn {

const SClassDesc CSerializable::s_ClassDesc = {"CSerializable", &IObject::s_ClassDesc};

namespace {
constinit TObjectCreator<CSerializable> s_BaseCreator(FourCC("BASE"), 0, 0, nullptr);
}

CObjectCreator* CSerializable::GetCreator() const {
	return &s_BaseCreator;
}

bool CSerializable::Read(CStreamReader&) {
	return true;
}

bool CSerializable::Write(CStreamWriter&) const {
	return true;
}

} // namespace vorn
