#version 100
// Lens flares: quads already in clip space. The light's screen point and
// depth ride where other vertices carry their normal.
attribute vec4 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 uv0;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	v_color = color;
	v_uv = uv0;
	gl_Position = vec4(position.xy, 0.0, 1.0);
}
