#version 300 es
// The world map's ground grid: each pixel's view ray meets the ground
// (y 0) in the grid's basis, and lines one world unit apart glow in the
// grid colour, thinning with distance so far lines do not shimmer.
precision highp float;
uniform mat4 u_matGrid;
uniform vec3 u_vecProjectionScale;
uniform vec4 u_colGrid;
in vec2 v_ndc;
out vec4 o_colour;
void main() {
	vec3 eye = vec3(v_ndc.x / u_vecProjectionScale.x, v_ndc.y / u_vecProjectionScale.y, 1.0);
	vec4 origin = u_matGrid * vec4(0.0, 0.0, 0.0, 1.0);
	vec4 direction = u_matGrid * vec4(eye, 0.0);
	if (abs(direction.y) < 1e-5 || origin.y * direction.y >= 0.0) {
		o_colour = vec4(0.0);
		return;
	}
	vec2 ground = origin.xz + direction.xz * (-origin.y / direction.y);
	vec2 width = fwidth(ground) * 1.5;
	vec2 line = 1.0 - smoothstep(vec2(0.0), width, abs(fract(ground + 0.5) - 0.5));
	float strength = max(line.x, line.y) * 0.4;
	o_colour = vec4(u_colGrid.rgb * strength, strength);
}
