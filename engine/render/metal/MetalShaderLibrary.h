/*
 * MetalShaderLibrary.h: the engine's Metal functions as the default library
 * describes them. There are no Metal sources on this platform; this table
 * registers, with the recording device, every vertex and fragment function
 * the built-in shaders ask for by name, with its vertex attributes, its
 * uniform struct and its texture arguments (the same uniforms as the GLSL
 * programs of the same shaders). Tests and the program's recording mode
 * call it before the Metal device is installed.
 */
#pragma once

namespace vorn {

namespace mtl {
class MTLDevice;
}

void RegisterEngineMetalFunctions(mtl::MTLDevice* pDevice);

} // namespace vorn
