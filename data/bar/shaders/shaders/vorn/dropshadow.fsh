#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec2 v_uvShadow;
varying float v_strength;
void main() {
	// The strength in every channel: the decal's inverse-modulate blend
	// keeps dst x (1 - strength).
	float s = texture2D(u_texture0, v_uvShadow).a * v_strength;
	gl_FragColor = vec4(s, s, s, s);
}
