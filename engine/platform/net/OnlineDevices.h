/*
 * OnlineDevices.h: the online devices of the platform's device set, as far as
 * the frame, the platform's start-up and its termination use them: the
 * headers of the download device, the telnet console device, the network
 * device, the ad device, the social and share devices, the cloud save
 * device, the leaderboards service and its Game Center device. The
 * online services fill them in; until then each does what the frame asks of
 * it and nothing more.
 * Results that other threads produce are queued on thread-safe handlers and
 * reach their listeners on the main thread when the frame delivers them.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/DownloadDevice.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/net/NetworkDevice.h"
#include "engine/platform/net/SocialDevices.h"
#include "engine/platform/net/TelnetDeviceIOS.h"
