#include "engine/platform/net/AdDevice.h"

namespace vorn {

const SClassDesc CAdDevice::s_ClassDesc = {"vorn::CAdDevice", &IObject::s_ClassDesc};

} // namespace vorn
