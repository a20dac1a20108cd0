/*
 * Registers the station screens under one common base, whose command handler appends the id of
 * each command it is handed.
 */
#include "game/ui/UIStationView.h"

#include "engine/db/console/CommandRegistry.h"

namespace vorn {

VORN_DEFINE_CLASS(IUIStationView, IUIView);
VORN_DEFINE_CLASS(UIRecruitmentCenter, IUIStationView);
VORN_DEFINE_CLASS(UIBarracks, IUIStationView);
VORN_DEFINE_CLASS(UIArmory, IUIStationView);
VORN_DEFINE_CLASS(UIFieldHospital, IUIStationView);
VORN_DEFINE_CLASS(UITreatmentCenter, IUIStationView);
VORN_DEFINE_CLASS(UICommandCenter, IUIStationView);
VORN_DEFINE_CLASS(UIDeploymentStation, IUIStationView);

IUIStationView::IUIStationView() {}

IUIStationView::~IUIStationView() {}

// Nothing here removes an id, so the list grows for as long as the screen lives.
void IUIStationView::OnUICommand(Event_UserCommand& e) { m_aReceivedCommands.Add(e.id); }

} // namespace vorn
