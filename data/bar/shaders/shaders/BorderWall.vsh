#version 100
// The world map's zone borders: ground ribbons (normal x = 1) whose texture
// scrolls along them, and low curtains (normal y = 1) fading upwards.
attribute vec4 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
uniform vec2 u_v2TranslateUV0;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvScroll;
varying float v_ribbon;
void main() {
	v_color = color;
	v_uv = uv0;
	v_uvScroll = uv0 + u_v2TranslateUV0;
	v_ribbon = normal.x;
	gl_Position = u_ModelViewProjection * position;
}
