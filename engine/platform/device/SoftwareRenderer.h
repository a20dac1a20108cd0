/*
 * SoftwareRenderer.h: whether a GL renderer, by the name its driver gives
 * (GL_RENDERER), draws on the CPU. Such a renderer has no GPU's half-float
 * units and pays for every pixel on the processor, so the render device and
 * the graphics settings treat it apart.
 */
#pragma once

namespace vorn {

bool IsSoftwareRendererName(const char* pszRenderer);

} // namespace vorn
