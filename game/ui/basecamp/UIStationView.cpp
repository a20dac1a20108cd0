#include "game/ui/basecamp/UIStationView.h"

#include "engine/db/console/CommandRegistry.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/style/UIStyles.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIStationView, IUIFramedView);
VORN_DEFINE_CLASS(UIRecruitmentCenter, IUIStationView);
VORN_DEFINE_CLASS(UIBarracks, IUIStationView);
VORN_DEFINE_CLASS(UIArmory, IUIStationView);
VORN_DEFINE_CLASS(UIFieldHospital, IUIStationView);
VORN_DEFINE_CLASS(UITreatmentCenter, IUIStationView);
VORN_DEFINE_CLASS(UICommandCenter, IUIStationView);
VORN_DEFINE_CLASS(UIDeploymentStation, IUIStationView);

namespace {

// The panel's share of each side of the frame: enough of the camp stays
// around it for a tap beside the panel at any screen size.
constexpr float kPanelShare = 0.6f;

} // namespace

IUIStationView::IUIStationView() : IUIFramedView(GetUIStyle("station_view"), String()) {}

IUIStationView::~IUIStationView() {}

void IUIStationView::OnUICommand(Event_UserCommand& e) { m_aReceivedCommands.Add(e.id); }

void IUIStationView::CreateContent(const Rect& frame) {
	const DBRef stations = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
	for (I32 i = 0; i < stations.GetChildCount(); ++i) {
		const DBRef station = stations.GetChild(i);
		if (station.GetName().Equals(GetName(), true)) {
			m_TitleKey = station.GetString("display_name", EmptyString());
			break;
		}
	}
	const float w = std::round(frame.w * kPanelShare);
	const float h = std::round(frame.h * kPanelShare);
	SetRect(Rect(frame.x + std::round((frame.w - w) * 0.5f), frame.y + std::round((frame.h - h) * 0.5f), w, h));
}

bool IUIStationView::OnBack() {
	BeginClose(false);
	return true;
}

} // namespace vorn
