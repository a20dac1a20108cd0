#include "game/scenario/ScenarioCapturePoint.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioCapturePoint, CScenarioUnit, FourCC("sCPP"), 0, 0, "scenario_capture_point");

CScenarioCapturePoint::CScenarioCapturePoint() {}

CScenarioCapturePoint::~CScenarioCapturePoint() {}

Vec3f CScenarioCapturePoint::GetInteractPoint(I32) const { return GetPosition(); }

Vec3f CScenarioCapturePoint::GetInteractDirection(I32) const { return ConstMatrix().Row(2); }

bool CScenarioCapturePoint::CanInteract(const CScenarioUnit*) const { return false; }

bool CScenarioCapturePoint::BeginInteract(CScenarioUnit*, I32) { return false; }

bool CScenarioCapturePoint::EndInteract(CScenarioUnit*) { return false; }

} // namespace vorn
